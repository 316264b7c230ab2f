#pragma once
// The parts the small dialogs of the sales and shipping folders are made of.
#include <QString>

#include "framework/controls.h"
#include "framework/stdforms.h"

class QAbstractButton;
class QBoxLayout;

namespace zq::sales {

using fw::pictureButton;

// `quit` closes `w` with the answer `cancelled`, which `w` answers from now
// on until it answers a pick.
void quitWith(fw::StdForms* w, QAbstractButton* quit, const QString& cancelled);

// The row of the OK button "command1" (zqsure.bmp) and the quit button
// "command2" (zqquit.bmp) added to `layout`, the quit as quitWith.
fw::OkQuit okQuitRow(fw::StdForms* w, QBoxLayout* layout, const QString& cancelled);

}  // namespace zq::sales
