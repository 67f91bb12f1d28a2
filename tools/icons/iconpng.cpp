// Draws the program's vector icon as PNG pictures of the sizes desktops look for first, for the
// icon theme's fixed-size folders beside the scalable one:
//   iconpng ICON.svg FOLDER SIZE...   writes FOLDER/<SIZE>x<SIZE>/apps/sorvocdplayer.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: iconpng ICON.svg FOLDER SIZE...\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QGuiApplication application(argc, argv);
  QSvgRenderer icon(QString::fromLocal8Bit(argv[1]));
  if (!icon.isValid()) {
    std::fprintf(stderr, "iconpng: %s is no picture\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = QByteArray(argv[i]).toInt();
    if (size <= 0) return 2;
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::Antialiasing);
      icon.render(&painter);
    }
    const QString folder =
        QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("%1x%1/apps").arg(size));
    QSaveFile file(QDir(folder).filePath(QStringLiteral("sorvocdplayer.png")));
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") ||
        !file.commit()) {
      std::fprintf(stderr, "iconpng: cannot write %s\n", qPrintable(file.fileName()));
      return 1;
    }
  }
  return 0;
}
