// The floor the player is measured against: the least a Qt Widgets program does to show a window.
#include <QApplication>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Building the application object alone is what any hand-over through Qt would cost.
  if (argc > 1 && std::strcmp(argv[1], "--app-only") == 0) return 0;
  QWidget window;
  window.setWindowTitle("bare");
  window.resize(400, 200);
  window.show();
  return application.exec();
}
