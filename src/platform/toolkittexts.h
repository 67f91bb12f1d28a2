#pragma once
// The toolkit's own texts (file chooser, font dialog, context menus of edits and spin boxes,
// the names of keys in menus) in Russian, as the rest of the interface, whatever the user's
// locale is.
namespace sorvo::platform {

// Installs the toolkit's Russian translation and makes Russian the default for dates and sizes the
// toolkit writes. Call it once, after the application object is built and before the first window
// is shown. Without the translation on the machine the toolkit stays in English, and a note says
// so.
void UseRussianToolkitTexts();

}  // namespace sorvo::platform
