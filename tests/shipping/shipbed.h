#pragma once
// The test bed of the shipping windows: a program folder with ST and TR
// built by the real builders, the shipping windows and the framework's
// lookups registered, and the driving of grids, fields and list windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "framework/xbrowse.h"
#include "listdriver.h"
#include "masterdata/mdbed.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "shipping/register.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zq::test {

class ShipBed : public RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        if (HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), QStringLiteral("tr"), {}, &error))
            << error.toStdString();
        rt::state()._xtoday = QDate(2024, 6, 15);
        setSetting(u'1', 106, QStringLiteral("0"));
        fw::registerLookupWindows();
        shipping::registerWindows();
    }
    // Answers every message no test answers itself with its first button.
    MsgboxAnswerer quiet;
};

// Makes Column<n> of line `row` of a detail grid current, as a click does.
inline void goToCell(fw::Xbrowse* x, int row, int n) {
    x->grid1()->setFocus(Qt::TabFocusReason);
    x->grid1()->setCurrentIndex(x->model()->index(row, x->modelColumn(n)));
}

// Types `text` over Column<n> of line `row` (an empty text clears it), then Enter.
inline void typeCell(fw::Xbrowse* x, int row, int n, const QString& text) {
    goToCell(x, row, n);
    typeText(x->grid1(), QStringLiteral("x"));  // a key opens the cell's editor
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "no editor in column " << n;
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
}

// The shown texts of Column<n> of every line of a detail grid.
inline QStringList cells(fw::Xbrowse* x, int n) {
    QStringList out;
    for (int r = 0; r < x->model()->rowCount(); ++r)
        out << x->model()->index(r, x->modelColumn(n)).data().toString().trimmed();
    return out;
}

// Types into a lookup or input box and leaves it with Tab, as a user does.
inline void typeAndLeave(QLineEdit* e, const QString& text) {
    typeInto(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

}  // namespace zq::test
