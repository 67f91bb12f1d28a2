#pragma once
// The catalogue files are Windows-1251: a character outside that code page would be written as
// '?' without a word. The description's edit boxes therefore refuse such characters as they are
// typed or pasted, and keep everything else of the text.
#include <QString>
#include <QValidator>

namespace sorvo::ui {

// The short tip shown at the edit box for refused characters: each named once, in guillemets.
QString RefusedCharactersTip(const QString& refused);

class Cp1251Validator : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;

  // Removes what Windows-1251 cannot hold, moving the cursor back by what went before it, and
  // says at the edit box it belongs to what was refused; the rest is always acceptable.
  State validate(QString& input, int& pos) const override;
};

}  // namespace sorvo::ui
