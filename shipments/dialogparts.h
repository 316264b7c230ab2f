#pragma once
// The parts the small dialogs of this folder are made of.
#include <QBoxLayout>
#include <QString>
#include <QVariant>

#include "documents/packs.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/stdforms.h"
#include "platform/db/decimal.h"

namespace zq::shipments {

using fw::pictureButton;

// The OK button "command1" and the quit button "command2" at the end of `row`.
template <class Button>
void addOkQuit(QWidget* parent, QBoxLayout* row, Button*& ok, Button*& quit) {
    const fw::OkQuit b = fw::addOkQuit(parent, row);
    ok = b.ok;
    quit = b.quit;
}

// A labelled number field of type `type` ("N(10,4)") shown by `picture`.
fw::Getkey* numberField(QWidget* parent, const char* name, const QString& caption, const QString& type,
                        const QString& picture);

// A number as a field or an opener hands it over: a decimal, or its text.
Decimal decimalOf(const QVariant& v);

// Works in the set of open tables of the window that called this one.
void joinCaller(fw::StdForms* window);

}  // namespace zq::shipments
