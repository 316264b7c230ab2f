#pragma once
// The compile after an adjustment window's script was edited (in
// fw::ScriptEditor): a syntax check that parses the script without running
// any of it.
#include <QString>

#include "framework/scripteditor.h"

namespace zq::printing {

using script::SyntaxCheck;

// Checks the file and shows an error with its line. False when the file
// cannot be read or has an error.
bool compileScript(const QString& path);

// The editor's title and buttons in the adjustment windows.
fw::ScriptEditor::Texts adjustEditorTexts(const QString& path);

}  // namespace zq::printing
