// Page ranges of the print entry and the previewer, and the page-range
// question as a user answers it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "printing/pagerange.h"
#include "gridtyping.h"

namespace {

using namespace zq;

// The pair handed in, then the pair expected back.
struct RangeCase {
    int first, last, wantFirst, wantLast;
};

TEST(PageRange, PrintEntryRange) {
    // 0-0 stands for the whole report, and a zero on either side is enough to get it: 0-5 and 5-0
    // both become 0-0. With both ends given, the smaller goes first, so 9-5 becomes 5-9.
    const RangeCase cases[] = {{0, 0, 0, 0}, {0, 5, 0, 0}, {5, 0, 0, 0}, {2, 3, 2, 3}, {9, 5, 5, 9}, {4, 4, 4, 4}};
    for (const RangeCase& c : cases) {
        const report::PageRange r = printing::printRange(c.first, c.last);
        EXPECT_EQ(r.first, c.wantFirst) << c.first << "-" << c.last;
        EXPECT_EQ(r.last, c.wantLast) << c.first << "-" << c.last;
    }
}

TEST(PageRange, PreviewerRange) {
    // Here a zero is filled in instead of meaning everything: a missing first page is 1, a missing
    // last page is the first. So 5-0 gives 5-5 and must not be taken for a reversed range, while
    // 9-5 is still swapped to 5-9.
    const RangeCase cases[] = {{0, 0, 1, 1}, {0, 5, 1, 5}, {5, 0, 5, 5}, {9, 5, 5, 9}, {3, 7, 3, 7}};
    for (const RangeCase& c : cases) {
        const report::PageRange r = printing::previewerRange(c.first, c.last);
        EXPECT_EQ(r.first, c.wantFirst) << c.first << "-" << c.last;
        EXPECT_EQ(r.last, c.wantLast) << c.first << "-" << c.last;
    }
    struct TextCase {
        const char* text;
        int first, last;
    };
    // The text form follows the same rules after dropping blanks: "-9" starts at 1, "5-" ends
    // where it starts, and a number without a dash is both ends.
    const TextCase texts[] = {{"  5-12 ", 5, 12}, {"5-", 5, 5}, {"-9", 1, 9}, {"12-3", 3, 12}, {"7", 7, 7}, {"", 1, 1}};
    for (const TextCase& t : texts) {
        const report::PageRange r = printing::previewerRange(QString::fromUtf8(t.text));
        EXPECT_EQ(r.first, t.first) << t.text;
        EXPECT_EQ(r.last, t.last) << t.text;
    }
}

// Answers the dialog once it is shown: `act` gets the dialog.
void whenShown(std::function<void(QWidget*)> act) {
    // The zero timer fires once an event loop runs, which is the dialog's own while askPrintRange
    // blocks. So this must be called before the dialog opens, and `act` has to end the dialog or
    // the call never returns. `act` is copied because it runs later.
    QTimer::singleShot(0, [act] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        act(dlg);
    });
}

TEST(PageRange, TheQuestionAsAUserAnswersIt) {
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
        bool print;
        int first, last;
    };
    // The controls are found by object name; a renamed one would come back as null.
    auto pages = [](QWidget* d) { return d->findChild<QRadioButton*>(QStringLiteral("option2")); };
    auto all = [](QWidget* d) { return d->findChild<QRadioButton*>(QStringLiteral("option1")); };
    auto box = [](QWidget* d) { return d->findChild<QLineEdit*>(QStringLiteral("text1")); };
    // The range typed over the box's text, a side at a time (the box keeps
    // its one dash): each side selected with Shift and typed over.
    auto typeRange = [&](QWidget* d, const QString& text) {
        QLineEdit* e = box(d);
        // typeKeys names no widget, so the box needs the focus first.
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        QTest::keyClick(e, Qt::Key_Home);
        // The caret is at the start, so as many steps as the dash's index select the left side:
        // five for "    1-100".
        for (int i = e->text().indexOf(u'-'); i > 0; --i) QTest::keyClick(e, Qt::Key_Right, Qt::ShiftModifier);
        // The part before the dash, padding included: "   12" out of "   12-    3".
        test::typeKeys(text.section(u'-', 0, 0));
        QTest::keyClick(e, Qt::Key_Right);  // past the dash
        QTest::keyClick(e, Qt::Key_End, Qt::ShiftModifier);
        test::typeKeys(text.section(u'-', 1));
        // Checks the typing itself, so that a wrong range later is not blamed on the dialog.
        EXPECT_EQ(e->text(), text);
    };
    // Each action ends the dialog in its own way. The page numbers count only where `print` is
    // true.
    const Case cases[] = {
        {"Enter at once", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }, true, 0, 0},
        {"Esc", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, false, 0, 0},
        {"pages then Enter",
         [&](QWidget* d) {
             test::clickButton(pages(d));
             EXPECT_EQ(box(d)->text(), QStringLiteral("    1-100"));
             QTest::keyClick(d, Qt::Key_Return);
         },
         true, 1, 100},
        {"a reversed range is swapped",
         [&](QWidget* d) {
             test::clickButton(pages(d));
             // Read as 12 and 3, which come back in order as 3 and 12.
             typeRange(d, QStringLiteral("   12-    3"));
             QTest::keyClick(d, Qt::Key_Return);
         },
         true, 3, 12},
        {"an open end prints everything",
         [&](QWidget* d) {
             test::clickButton(pages(d));
             // First page 5 with no last page falls under the print entry's rule for a zero, so
             // the range is 0-0, not 5-5 as in the previewer.
             typeRange(d, QStringLiteral("    5-     "));
             QTest::keyClick(d, Qt::Key_Return);
         },
         true, 0, 0},
        {"all again refills the default when pages is chosen once more",
         [&](QWidget* d) {
             test::clickButton(pages(d));
             typeRange(d, QStringLiteral("    2-    4"));
             // Going back to all pages disables the box, and the typed 2-4 is not kept for the
             // next time pages is chosen.
             test::clickButton(all(d));
             EXPECT_FALSE(box(d)->isEnabled());
             test::clickButton(pages(d));
             EXPECT_EQ(box(d)->text(), QStringLiteral("    1-100"));
             QTest::keyClick(d, Qt::Key_Escape);
         },
         false, 0, 0},
        {"closing the window does not print",
         [](QWidget* d) {
             // The window offers no close button, yet it can still be closed from outside; that
             // counts as not printing.
             EXPECT_FALSE(d->windowFlags().testFlag(Qt::WindowCloseButtonHint));
             d->close();
         },
         false, 0, 0},
    };
    for (const Case& c : cases) {
        whenShown(c.act);
        // Starting from -1 shows whether the range was really written, since 0-0 is itself a valid
        // answer.
        report::PageRange r{-1, -1};
        const bool print = printing::askPrintRange(nullptr, r);
        EXPECT_EQ(print, c.print) << c.what;
        if (print) {
            EXPECT_EQ(r.first, c.first) << c.what;
            EXPECT_EQ(r.last, c.last) << c.what;
        }
    }
}

}  // namespace
