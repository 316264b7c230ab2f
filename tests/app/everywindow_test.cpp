// Every window the program registers, opened in the main window on the
// smallest office screen as the menu or its caller opens it: it fits, each
// of its buttons and fields can be reached, no button is blank or shows the
// designer's caption "Command1", and its help bar opens its own topic.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "masterdata/sup.h"
#include "app/windowset.h"
#include "programbed.h"
#include "framework/pickgrid.h"
#include "framework/stdforms.h"
#include "framework/xbrowse.h"
#include "printing/install.h"
#include "printing/printwindow.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/menu.h"
#include "runtime/windows.h"
#include "gridtyping.h"
#include "listdriver.h"
#include "widgettest.h"

namespace zq::test {
namespace {

// What the user sees of window `w` from the sweep: its top-level window or
// dialog, else `w` itself (the body of a window in the main window's area).
QWidget* shownWindow(QWidget* w) { return w->window() == w || qobject_cast<QDialog*>(w->window()) ? w->window() : w; }


// 1366 x 768 less the title bar the window manager gives the main window.
constexpr QSize kScreen(1366, 768 - 30);

// Windows that open only from their owner's button.
const struct {
    const char* window;
    const char* owner;
    const char* button;
} kSatellites[] = {{"ctmm", "ctm", "morebtn"}, {"attention", "ctm", "attenbtn"}};

// The program's databases in a new folder, all its windows, and its main
// window at the screen's size.
class EveryWindow : public ProgramBed {
public:
    void SetUp() override {
        ProgramBed::SetUp();
        if (HasFatalFailure()) return;
        printing::install();
        registerProgramWindows();
        main = std::make_unique<rt::MainWindow>();
        main->setWindowState(Qt::WindowNoState);
        main->resize(kScreen);
        main->show();
        QCoreApplication::processEvents();
        for (const rt::MenuItem& m : rt::menuItems())
            if (m.window) pairs.insert(QString::fromLatin1(m.window), {m.column, m.row});
        // The receipt of a cash sale opens from its slip, in browse mode, while
        // the slip is still open.
        db::Database& db = rt::database();
        db.exec("INSERT INTO st.outp (tradeno, tradedate, ctmno, tamount) VALUES ('S1', '2026-12-28', 'C1', 100)");
        // A line or two in the documents the windows open on, so their grids
        // show figures.
        // A customer and a goods item with names as long as the pickers show.
        db.exec("INSERT INTO st.ctm (ctmno, ctmname, ectmname) VALUES ('C1', 'Acme', 'WORLDWIDE MOTOR PARTS')");
        db.exec("INSERT INTO st.goods (goodno, goodname, unit) VALUES ('G1', 'Bolt', 'PCS')");
        db.exec("INSERT INTO st.opitem (tradeno, line_no, goodno, tradeqty, saleprice) VALUES ('S1', 1, 'G1', 2, 1234.5)");
        db.exec("INSERT INTO st.outback (tradeno, otradeno, tradedate, ctmno, tamount) VALUES ('B1', 'S1', '2026-12-28', 'C1', 50)");
        db.exec("INSERT INTO st.obitem (tradeno, line_no, goodno, tradeqty, saleprice) VALUES ('B1', 1, 'G1', 1, 50)");
        db.exec("INSERT INTO st.inp (tradeno, tradedate, supno, tamount) VALUES ('I1', '2026-12-28', 'P1', 80)");
        db.exec("INSERT INTO st.ipitem (tradeno, line_no, goodno, tradeqty, saleprice) VALUES ('I1', 1, 'G1', 4, 20)");
        db.exec("INSERT INTO st.stcashin (cashino, ctmno) VALUES ('K1', 'C1')");
        db.exec("INSERT INTO st.stcashtra (cashino, tradeno, tpay, tdis) VALUES ('K1', 'S1', 100, 0)");
        // Line grids with a date column: an order, a customer's goods, an invoice.
        db.exec("INSERT INTO st.salc (salcno, ctmno, datadate) VALUES ('O1', 'C1', '2026-12-28')");
        db.exec("INSERT INTO st.sitem (salcno, ctmno, line_no, goodno, shipdate, tradeqty) "
                "VALUES ('O1', 'C1', 1, 'G1', '2026-12-28', 5)");
        db.exec("INSERT INTO st.ctmgood (ctmno, indate) VALUES ('C1', '2026-12-28')");
        db.exec("INSERT INTO st.cgitem (ctmno, goodno, saleprice, edate) VALUES ('C1', 'G1', 1.5, '2026-12-28')");
        db.exec("INSERT INTO tr.invoice (invono, ctmno, datadate) VALUES ('V1', 'C1', '2026-12-28')");
        db.exec("INSERT INTO tr.iitem (invono, line_no, salcno, goodno, shipdate, tradeqty) "
                "VALUES ('V1', 1, 'O1', 'G1', '2026-12-28', 5)");
        // The counters at full width, as the settings windows show them.
        db.exec("INSERT INTO st.seqno (outseqno, ocashseqno, inpseqno, icashseqno, ordseqno, quoseqno, outbseqno, "
                "inpbseqno, inseqno) VALUES ('S000000002', 'R000000002', 'P000000002', 'M000000002', 'O000000002', "
                "'Q000000002', 'B000000002', 'W000000002', 'I000000002')");
        db.exec("INSERT INTO cr.crseqno (sveventno, wkmsgno) VALUES ('E000000002', 'K000000002')");
        arguments.insert("getmoney", fw::DialogRequest{fw::ModeBrowse, {}, QStringLiteral("S1")});
    }
    void TearDown() override {
        closeWindows();
        main.reset();
        for (const QString& name : rt::registeredWindows()) rt::unregisterWindow(name);
        ProgramBed::TearDown();
    }

    // Each registered window opened as the menu (or its owner) opens it,
    // `look` called on it while it is up, then closed. The names of the
    // windows that did not open.
    QStringList sweep(const std::function<void(const QString&, QWidget*)>& look) {
        QStringList unopened;
        const auto seeAndClose = [&look](const QString& name, QPointer<QWidget> w) {
            QTest::qWait(1);
            look(name, w);
            if (!w) return;
            QWidget* frame = w->parentWidget() && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w.data();
            QPointer<QWidget> f = frame;
            w->close();
            QCoreApplication::processEvents();
            if (w && w->isVisible()) delete (f ? f.data() : w.data());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        for (const QString& name : rt::registeredWindows()) {
            SCOPED_TRACE(name.toStdString());
            if (name == u"backup7") continue;  // a procedure: it runs, and no window opens
            const auto pair = pairs.value(name, {0, 0});
            QPointer<QWidget> w = rt::openWindow(name, pair.first, pair.second, arguments.value(name));
            for (const auto& s : kSatellites)
                if (name == QLatin1String(s.window)) {
                    QPointer<QWidget> owner = rt::openWindow(QString::fromLatin1(s.owner), 5, 1);
                    if (!owner) break;
                    if (auto* b = owner->findChild<QAbstractButton*>(QString::fromLatin1(s.button))) test::clickButton(b);
                    w = rt::openedWindow(name);
                    if (w) seeAndClose(name, w);
                    w = owner;
                    break;
                }
            if (!w) {
                unopened << name;
                continue;
            }
            seeAndClose(name, w);
        }
        return unopened;
    }

    std::unique_ptr<rt::MainWindow> main;
    QHash<QString, std::pair<int, int>> pairs;
    QHash<QString, std::any> arguments;
};

// `look` called on the window as it opens, then on each further page of
// each of its page frames as a click on the page's tab shows it.
void forEachPage(QWidget* top, const std::function<void(QWidget* root)>& look) {
    look(top);
    for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == tabs->currentIndex() || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
            QWidget* page = tabs->widget(i);
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            QCoreApplication::processEvents();
            if (tabs->currentWidget() == page) look(page);
        }
    }
}

// "window: button" for each button in sight that shows "Command1" or nothing.
QStringList faultyButtons(const QString& window, QWidget* top) {
    QStringList out;
    forEachPage(top, [&](QWidget* root) {
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || !(b->inherits("QPushButton") || b->inherits("QToolButton"))) continue;
            auto* tool = qobject_cast<QToolButton*>(b);
            const bool arrow = tool && tool->arrowType() != Qt::NoArrow;
            if (b->text() == QLatin1String("Command1") || (b->text().trimmed().isEmpty() && b->icon().isNull() && !arrow))
                out << window + u':' + b->objectName() + u'(' + QString::fromLatin1(b->metaObject()->className()) +
                           u')' + u'"' + b->text() + u'"';
        }
    });
    out.removeDuplicates();
    return out;
}

TEST_F(EveryWindow, NoButtonShowsTheDesignCaptionOrNothing) {
    ASSERT_GT(rt::registeredWindows().size(), 150);
    QStringList faults;
    MsgboxAnswerer answers;
    const QStringList unopened = sweep([&faults](const QString& name, QWidget* w) {
        if (w) faults << faultyButtons(name, shownWindow(w));
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_TRUE(unopened.isEmpty()) << unopened.join(", ").toStdString();
}

// "window: label" for each label in sight that shows the input field's
// placeholder caption "欄位說明" instead of its own.
QStringList placeholderCaptions(const QString& window, QWidget* top) {
    QStringList out;
    forEachPage(top, [&](QWidget* root) {
        for (QLabel* l : root->findChildren<QLabel*>())
            if (l->isVisible() && l->text().trimmed() == QStringLiteral("欄位說明"))
                out << window + u':' + (l->parentWidget() ? l->parentWidget()->objectName() + u'.' : QString()) +
                           l->objectName();
    });
    out.removeDuplicates();
    return out;
}

TEST_F(EveryWindow, NoLabelShowsThePlaceholderCaption) {
    QStringList faults;
    MsgboxAnswerer answers;
    sweep([&faults](const QString& name, QWidget* w) {
        if (w) faults << placeholderCaptions(name, shownWindow(w));
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// Every print window, as it opens, hands its layouts what its registration
// declares (the declaration the layouts are checked against), and every
// declared print is such a window.
TEST_F(EveryWindow, PrintWindowsHandWhatTheirRegistrationDeclares) {
    QHash<QString, printing::PrintInputs> declared;
    for (const printing::PrintInputs& p : printing::declaredPrints()) declared.insert(p.print.toLower(), p);
    QStringList faults;
    QSet<QString> seen;
    MsgboxAnswerer answers;
    sweep([&](const QString& name, QWidget* w) {
        auto* print = qobject_cast<printing::PrintWindow*>(w);
        if (!print && w) print = w->findChild<printing::PrintWindow*>();
        if (!print || print->objectName().compare(name, Qt::CaseInsensitive) != 0) return;
        seen.insert(name.toLower());
        const printing::PrintInputs own = print->declared();
        const printing::PrintInputs registered = declared.value(name.toLower());
        if (own.print != registered.print || own.layouts != registered.layouts || own.rows != registered.rows ||
            own.fields != registered.fields || own.variables != registered.variables ||
            own.sources != registered.sources)
            faults << name + ": hands " + own.print + " [" + own.sources.join(u',') + "], declared as " +
                          registered.print + " [" + registered.sources.join(u',') + "]";
    });
    for (const QString& name : declared.keys())
        if (!seen.contains(name)) faults << name + " is declared but opened no print window of that name";
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// The window of `w` a user sees: its frame inside the main window, or the
// window of its own.
QWidget* frameOf(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w->window();
}

// The part of `c` left to see once each of its ancestors up to `top` clips
// it, in top's coordinates.
QRect seenPart(QWidget* c, QWidget* top) {
    QRect r = c->rect();
    QWidget* w = c;
    while (w != top && w->parentWidget()) {
        QWidget* p = w->parentWidget();
        r.translate(w->pos());
        r &= p->rect();
        w = p;
    }
    return r;
}

// The text `w` shows that its width cuts: a line edit's value (where its
// box is not being scrolled by the user) or a plain one-line label's
// caption; empty when the text shows whole.
QString cutText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return {};
        QStyleOptionFrame o;
        o.initFrom(e);
        o.rect = e->contentsRect();
        o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
        const QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e) - e->textMargins();
        constexpr int kMargin = 2;  // the line edit's own space each side of its text
        return e->fontMetrics().horizontalAdvance(e->text()) > room.width() - 2 * kMargin ? e->text() : QString();
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->wordWrap() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()) ||
            !l->pixmap().isNull() || l->text().contains(u'\n'))
            return {};
        const QString shown = QString(l->text()).remove(u'&');
        const int room = l->contentsRect().width() - 2 * l->margin() - 2 * std::max(l->indent(), 0);
        return l->fontMetrics().horizontalAdvance(shown) > room ? l->text() : QString();
    }
    return {};
}

// "window: what" for each way the window does not fit the screen: its least
// size larger than the room it has, the room it opens with too small for a
// named control (cut by a parent or the window) or for a text it shows, a
// grid header cut short.
QStringList misfits(const QString& window, QWidget* w, const QSize& room) {
    QStringList out;
    QWidget* top = shownWindow(w);
    QWidget* frame = frameOf(top);
    // A maximised window takes the room the window manager gives it.
    if (frame->windowState() & Qt::WindowMaximized) {
        frame->resize(room);
        QCoreApplication::processEvents();
    }
    const QSize least = frame->minimumSizeHint().expandedTo(frame->minimumSize());
    if (least.width() > room.width() || least.height() > room.height())
        out << QStringLiteral("%1: needs %2 x %3").arg(window).arg(least.width()).arg(least.height());
    if (frame->width() > room.width() || frame->height() > room.height())
        out << QStringLiteral("%1: opens at %2 x %3").arg(window).arg(frame->width()).arg(frame->height());
    forEachPage(top, [&](QWidget* root) {
        for (QWidget* c : root->findChildren<QWidget*>()) {
            if (!c->isVisible() || c->objectName().isEmpty() || c->objectName().startsWith(u"qt_") ||
                c->inherits("QScrollBar") || c->width() <= 0 || c->height() <= 0)
                continue;
            const QRect whole(c->mapTo(top, QPoint(0, 0)), c->size());
            if (seenPart(c, top) != whole) out << QStringLiteral("%1: %2 cut").arg(window, c->objectName());
        }
        // Every text in sight whole: its values and captions.
        for (QWidget* c : root->findChildren<QWidget*>()) {
            if (!c->isVisible() || c->width() <= 0) continue;
            const QString text = cutText(c);
            if (text.isEmpty()) continue;
            // Named by the control and the named control it stands in.
            QStringList names;
            for (QWidget* n = c; n && n != root && names.size() < 2; n = n->parentWidget())
                if (!n->objectName().isEmpty() && !n->objectName().startsWith(u"qt_")) names.prepend(n->objectName());
            out << QStringLiteral("%1: %2 shows \"%3\" cut").arg(window, names.join(u'.'), text);
        }
    });
    for (QHeaderView* h : top->findChildren<QHeaderView*>()) {
        if (h->orientation() != Qt::Horizontal || !h->isVisibleTo(top) || !h->model()) continue;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i)) continue;
            const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
            if (h->sectionSize(i) < h->fontMetrics().horizontalAdvance(text) + 4)
                out << QStringLiteral("%1: header %2 cut").arg(window, text);
        }
    }
    out.removeDuplicates();
    return out;
}

TEST_F(EveryWindow, FitsTheSmallestOfficeScreenWithEveryControlInSight) {
    QStringList faults;
    MsgboxAnswerer answers;
    const QSize area = main->mdiArea()->viewport()->size();
    sweep([&](const QString& name, QWidget* w) {
        if (!w) return;
        QWidget* frame = frameOf(w);
        const bool inside = qobject_cast<QMdiSubWindow*>(frame) != nullptr;
        faults << misfits(name, w, inside ? area : kScreen);
        // Maximised by its frame's button, it still shows every control.
        if ((frame->windowFlags() & Qt::WindowMaximizeButtonHint) && !(frame->windowState() & Qt::WindowMaximized)) {
            frame->showMaximized();
            QCoreApplication::processEvents();
            faults << misfits(name + QStringLiteral(" maximised"), w, inside ? area : kScreen);
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// "window: caption" for each caption of a range in sight that stands apart
// from its boxes: a caption ending in "從" with no box right after its text on
// its row, a "至" without a box right before it and one right after it; and
// the range choosers of a page whose first boxes do not line up.
QStringList rangesApart(const QString& window, QWidget* top) {
    QStringList out;
    forEachPage(top, [&](QWidget* root) {
        for (QLabel* l : root->findChildren<QLabel*>()) {
            const QString text = l->text().trimmed();
            if (!l->isVisible() || !(text == u"至" || text.endsWith(u"從"))) continue;
            const QRect r(l->mapTo(top, QPoint(0, 0)), l->size());
            // Room for the captions of a column to be as wide as the widest.
            const int gap = 3 * l->fontMetrics().horizontalAdvance(u'中');
            const int textEnd = r.left() + l->contentsRect().left() + l->fontMetrics().horizontalAdvance(l->text());
            const auto boxAt = [&](bool after) {
                for (QLineEdit* e : top->findChildren<QLineEdit*>()) {
                    if (!e->isVisible()) continue;
                    const QRect b(e->mapTo(top, QPoint(0, 0)), e->size());
                    if (b.center().y() < r.top() || b.center().y() > r.bottom()) continue;
                    const int apart = after ? b.left() - textEnd : r.left() - b.right();
                    if (apart > 0 && apart <= gap) return true;
                }
                return false;
            };
            if (!boxAt(true) || (text == u"至" && !boxAt(false)))
                out << window + u':' + (l->parentWidget() ? l->parentWidget()->objectName() + u'.' : QString()) + text;
        }
        QList<int> firstBoxes;
        for (fw::RangeChooser* c : root->findChildren<fw::RangeChooser*>())
            if (c->isVisible())
                if (auto* box = c->findChild<QLineEdit*>(QStringLiteral("xbeginno")))
                    firstBoxes << box->mapTo(top, QPoint()).x();
        std::sort(firstBoxes.begin(), firstBoxes.end());
        if (!firstBoxes.isEmpty() && firstBoxes.first() != firstBoxes.last())
            out << QStringLiteral("%1: ranges' first boxes at x %2 to %3")
                       .arg(window)
                       .arg(firstBoxes.first())
                       .arg(firstBoxes.last());
    });
    out.removeDuplicates();
    return out;
}

TEST_F(EveryWindow, RangeCaptionsStandBesideTheirBoxes) {
    QStringList faults;
    MsgboxAnswerer answers;
    sweep([&](const QString& name, QWidget* w) {
        if (!w) return;
        QWidget* top = shownWindow(w);
        faults << rangesApart(name, top);
        // Wider, the boxes stay by their captions: a window inside the main
        // window maximised with its title bar's button, one of its own as
        // the window manager's button would.
        QWidget* frame = frameOf(w);
        if ((frame->windowFlags() & Qt::WindowMaximizeButtonHint) && !(frame->windowState() & Qt::WindowMaximized)) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
                const QPoint at = test::titleButton(sub, QStyle::SC_TitleBarMaxButton);
                QTest::mouseMove(sub, at);
                QTest::mouseClick(sub, Qt::LeftButton, {}, at);
            } else {
                frame->showMaximized();
            }
            QCoreApplication::processEvents();
            if (!(frame->windowState() & Qt::WindowMaximized)) faults << name + QStringLiteral(": not maximised");
            faults << rangesApart(name + QStringLiteral(" maximised"), top);
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// "window: grid column" for each column of a line grid that takes input
// (with `inputOnly`; else each column shown) but lies outside the grid's
// view at the window's opening size, the grid scrolled to its left.
QStringList hiddenLineColumns(const QString& window, QWidget* top, bool inputOnly = true) {
    QStringList out;
    forEachPage(top, [&](QWidget* root) {
        for (fw::Xbrowse* x : root->findChildren<fw::Xbrowse*>()) {
            if (!x->isVisible()) continue;
            QTableView* grid = x->grid1();
            QHeaderView* h = grid->horizontalHeader();
            const int room = grid->viewport()->width();
            for (int n = 1; n <= x->columnCount(); ++n) {
                const int col = x->modelColumn(n);
                if (col < 0 || grid->isColumnHidden(col) || (inputOnly && !x->columnTakesInput(n))) continue;
                const int left = h->sectionPosition(col), right = left + h->sectionSize(col);
                if (right > room)
                    out << QStringLiteral("%1: %2 %3 at %4..%5 of %6")
                               .arg(window, x->objectName(), h->model()->headerData(col, Qt::Horizontal).toString())
                               .arg(left)
                               .arg(right)
                               .arg(room);
            }
        }
    });
    out.removeDuplicates();
    return out;
}

// "window: grid column "text"" for each shown cell of the first rows of a
// grid in sight, on every page, whose trimmed text `wrong` finds at fault.
QStringList cellsInSight(const QString& window, QWidget* top,
                         const std::function<bool(const QModelIndex&, const QString& text)>& wrong) {
    QStringList out;
    forEachPage(top, [&](QWidget* root) {
        for (QTableView* grid : root->findChildren<QTableView*>()) {
            if (!grid->isVisible() || !grid->model()) continue;
            const QAbstractItemModel* m = grid->model();
            for (int row = 0; row < std::min(m->rowCount(), 5); ++row)
                for (int col = 0; col < m->columnCount(); ++col) {
                    if (grid->isColumnHidden(col)) continue;
                    const QModelIndex i = m->index(row, col);
                    const QString text = i.data(Qt::DisplayRole).toString().trimmed();
                    if (wrong(i, text))
                        out << QStringLiteral("%1: %2 %3 \"%4\"")
                                   .arg(window, grid->objectName(), m->headerData(col, Qt::Horizontal).toString(), text);
                }
        }
    });
    out.removeDuplicates();
    return out;
}

// The cells in sight that show a number and do not lie to the right.
QStringList leftNumbers(const QString& window, QWidget* top) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9,]*[0-9](\\.[0-9]+)?$"));
    return cellsInSight(window, top, [](const QModelIndex& i, const QString& text) {
        return number.match(text).hasMatch() &&
               !(Qt::Alignment(i.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
    });
}

TEST_F(EveryWindow, GridsShowTheirNumbersToTheRight) {
    QStringList faults;
    MsgboxAnswerer answers;
    sweep([&](const QString& name, QWidget* w) {
        if (w) faults << leftNumbers(name, shownWindow(w));
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// The purchase and sales documents open with every column of their line
// grid in sight, the totals included.
TEST_F(EveryWindow, StockDocumentsShowEveryLineColumnAtTheOpeningSize) {
    QStringList faults;
    MsgboxAnswerer answers;
    for (const char* name : {"input", "inpback", "output", "outpback"}) {
        const auto pair = pairs.value(QString::fromLatin1(name));
        QPointer<QWidget> w = rt::openWindow(QString::fromLatin1(name), pair.first, pair.second);
        ASSERT_TRUE(w) << name;
        QTest::qWait(1);
        ASSERT_TRUE(w->findChild<fw::Xbrowse*>()) << name;
        faults << hiddenLineColumns(QString::fromLatin1(name), shownWindow(w), false);
        closeWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// The columns of each line grid that take input while the window does, by
// window, grid and cursor column: the grid's full list, so columns hidden by
// a setting and grids whose rows come from their caller count too.
TEST_F(EveryWindow, LineGridsTakeInputInTheirInputColumnsOnly) {
    const QStringList pickerColumns{"xbrowse1: chktype tradeqty"};
    const QStringList writeOffColumns{"xbrowse1: tradeno tdis tpay", "xbrowse2: tradeno cashmark"};
    const QMap<QString, QStringList> expected{
        {"addredit", {"xbrowse1: name areano tranmk"}},
        {"callout", {"xbrowse1:"}},
        {"cashin", writeOffColumns},
        {"cashout", writeOffColumns},
        {"ctmgood", {"xbrowse1: goodno ctmgno edate curtype saleprice remark"}},
        {"curtype", {"xbrowse1: curtype exrate curname"}},
        {"inpback", {"xbrowse1: line_no goodno tradeqty saleprice"}},
        {"input", {"xbrowse1: line_no pono goodno tradeqty saleprice"}},
        {"invoice",
         {"xbrowse1: line_no salcno goodno shipdate tradeqty saleprice saleprice2", "xbrowse2:", "xbrowse3: packing pmark"}},
        {"ipgoodadd", pickerColumns},
        {"kind", {"xbrowse1: line_no kindno"}},
        {"mailctm", {"xbrowse1: ctmno email sendmark"}},
        {"opgoodadd", pickerColumns},
        {"opgoodaddo", pickerColumns},
        {"outpback", {"xbrowse1: line_no goodno tradeqty saleprice cost"}},
        {"output", {"xbrowse1: line_no goodno tradeqty saleprice cost inote1 inote2"}},
        {"packing",
         {"xbrowse1: line_no ctnno pkgs goodno tradeqty nw gw meas invono2", "xbrowse2:", "xbrowse3: packing"}},
        {"phonecall", {"xbrowse1: tel"}},
        {"phrase", {"xbrowse1: phraseno phrasename"}},
        {"plabbroc", {"xbrowse1: ctmno ectmname credit addr1 addr2 addr3 addr4 attention"}},
        {"plabbrog", {"xbrowse1: goodno goodname credit pquan unitf seqno desc1"}},
        {"quot", {"xbrowse1: line_no goodno tradeqty cost saleprice", "xbrowse2:", "xbrowse3: packing pquan nw gw meas"}},
        {"salc",
         {"xbrowse1: goodno shipdate tradeqty saleprice", "xbrowse2:", "xbrowse3: packing pquan nw gw meas",
          "xbrowse4: shipqty"}},
        {"salcadd", {"xbrowse1: chktype"}},
        {"sales", {"xbrowse1: salesno salesname"}},
        {"stock", {"xbrowse1: stno stname"}},
        {"usermark", {"xbrowse1: ok0 ok1 ok2 ok3 ok4 ok5 ok6 ok7 ok8 ok9"}},
    };
    QMap<QString, QStringList> found;
    MsgboxAnswerer answers;
    sweep([&](const QString& name, QWidget* w) {
        if (!w) return;
        QWidget* top = shownWindow(w);
        for (fw::Xbrowse* x : top->findChildren<fw::Xbrowse*>()) {
            QString line = x->objectName() + u':';
            for (const fw::GridColumn& c : x->columns())
                if (fw::Xbrowse::takesInput(c)) line += u' ' + c.field.trimmed().toLower();
            found[name] << line;
        }
        if (found.contains(name)) found[name].sort();
    });
    QStringList faults;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (found.value(it.key()) != it.value())
            faults << it.key() + ": " + found.value(it.key()).join(" | ") + "  expected " + it.value().join(" | ");
    for (auto it = found.begin(); it != found.end(); ++it)
        if (!expected.contains(it.key())) faults << it.key() + " not listed: " + it.value().join(" | ");
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// Every window's frame: a caption and no close box (a window closes through
// its own exit button); minimise and maximise buttons, a place inside the
// main window and a maximised opening as the named windows have them; a
// dialog or modal window of its own has no minimise button. The
// page-range dialog is opened as the user opens it: a right click on the
// printer button of the first print window.
TEST_F(EveryWindow, FramesHaveTheirWindowsButtonsAndNoCloseBox) {
    const struct {
        const char* window;
        int minMax;     // 1 both buttons, 0 neither, 2 maximise only, -1 not checked
        int inside;     // 1 a sub-window of the main window, 0 a window of its own, -1 not checked
        bool maximised;
    } named[] = {
        {"settitle", 0, 0, false}, {"outpcsfmt", 0, 0, false}, {"outpsfmt", 0, 0, false},
        {"pbackup", -1, 0, false}, {"autondx", -1, 0, false},  {"cashin", 1, 1, false},
        {"cashout", 1, 1, false},  {"svevent", 1, 1, true},    {"wkmsg", 1, 1, true},
        // Neither button, as their windows have it.
        {"outpback", 0, 1, false}, {"inpback", 0, 1, false},   {"cashinsfmt", 0, 0, false},
        {"lookoutp1", 0, 0, false}, {"lookcashin", 0, 0, false}, {"lookcashout", 0, 0, false},
        {"seekcashin", 0, 0, false}, {"seekcashout", 0, 0, false}, {"lookcashibrs", 0, 0, false},
        {"lookcashobrs", 0, 0, false}, {"lookquotbrs", 0, 0, false}, {"looksalcbrs", 0, 0, false},
        {"lookwkmsgbrs", 0, 0, false}, {"lookoutpbrs", 0, 0, false}, {"lookoutbbrs", 0, 0, false},
        {"lookinpbrs", 0, 0, false}, {"lookinpbbrs", 0, 0, false}, {"lookctmbrs", 0, 0, false},
        {"lookgoodbrs", 0, 0, false}, {"callout", 0, 0, false},   {"phonecall", 0, 0, false},
        {"tunknow", 0, 0, false},  {"addmail", 0, 0, false},    {"sms", 0, 0, false},
        {"pctmde2", 0, -1, false}, {"ptctmde1", 0, -1, false},  {"poutput", 0, 0, false},
        {"poutpback", 0, 0, false}, {"pinput", 0, 0, false},    {"pinpback", 0, 0, false},
        {"scr_ctm", 0, 0, false},  {"scr_stdadj", 0, 0, false}, {"getoqty", 0, 0, false},
        {"getibqty", 0, 0, false}, {"outrem", 0, 0, false},     {"inpbrem", 0, 0, false},
        // A maximise button and no minimise button.
        {"zqcalendar", 2, 0, false}, {"getppage", 2, 0, false},
    };
    QStringList faults, seen;
    MsgboxAnswerer answers;
    const auto look = [&](const QString& name, QWidget* w) {
        QWidget* frame = frameOf(w);
        const Qt::WindowFlags f = frame->windowFlags();
        if (!(f & Qt::CustomizeWindowHint) || (f & Qt::WindowCloseButtonHint))
            faults << name + QStringLiteral(": a close box");
        const bool min = f & Qt::WindowMinimizeButtonHint, max = f & Qt::WindowMaximizeButtonHint;
        const int buttons = min && max ? 1 : !min && !max ? 0 : max ? 2 : 3;
        const char* said[] = {": neither minimise nor maximise", ": minimise and maximise", ": maximise only",
                              ": minimise only"};
        for (const auto& n : named) {
            if (name != QLatin1String(n.window)) continue;
            seen << name;
            // Not checked: both or neither, or the maximise alone of a dialog
            // or modal window of its own.
            const bool modalMax = buttons == 2 && frame->isWindow() &&
                                  (frame->windowType() == Qt::Dialog || frame->windowModality() != Qt::NonModal);
            if (n.minMax >= 0 ? buttons != n.minMax : buttons > 1 && !modalMax)
                faults << name + QLatin1String(said[buttons]);
            const bool inside = qobject_cast<QMdiSubWindow*>(frame) != nullptr;
            if (n.inside >= 0 && inside != bool(n.inside))
                faults << name + (inside ? QStringLiteral(": inside the main window") : QStringLiteral(": a window of its own"));
            if (bool(frame->windowState() & Qt::WindowMaximized) != n.maximised)
                faults << name + (n.maximised ? QStringLiteral(": not maximised") : QStringLiteral(": maximised"));
        }
    };
    bool pagesAsked = false;
    sweep([&](const QString& name, QWidget* w) {
        if (!w) return;
        look(name, w);
        auto* prt = w->findChild<QAbstractButton*>(QStringLiteral("prtbtn"));
        if (pagesAsked || !prt || !prt->isVisible() || !prt->isEnabled()) return;
        pagesAsked = true;
        onModal([&](QWidget* dlg) {
            look(dlg->objectName(), dlg);
            clickButton(dlg->findChild<QAbstractButton*>(QStringLiteral("command2")));  // 取消列印
        });
        // The right click, through the window as the mouse gives it.
        QWidget* top = prt->window();
        const QPoint at = prt->mapTo(top, prt->rect().center());
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, at);
    });
    EXPECT_TRUE(pagesAsked) << "no print window showed its printer button";
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_EQ(seen.size(), int(std::size(named))) << seen.join(", ").toStdString();
}

// The customer, goods and customer-goods windows and the document windows
// (the sales slip and the supplier window when handed a code) open modal from their
// menu bars: windows of their own over the main window, without a minimise
// button, whose menu takes no click until they close.
TEST_F(EveryWindow, MasterAndDocumentWindowsOpenModalOverTheMainWindow) {
    QMenuBar* bar = main->menuBar();
    QAction* first = bar->actions().value(0);
    ASSERT_TRUE(first);
    const struct {
        const char* window;
        std::any request;  // what it is handed
        bool started;      // a new record begun, to be given up
    } cases[] = {{"ctm", {}, false},
                 {"goods", {}, false},
                 {"ctmgood", {}, false},
                 {"quot", {}, false},
                 {"salc", {}, false},
                 {"invoice", {}, false},
                 {"packing", {}, false},
                 {"faxbook", {}, false},
                 {"output", rt::OpenAt{QStringLiteral("C1")}, true},
                 {"sup", md::SupRequest{QStringLiteral("S1")}, false}};
    MsgboxAnswerer answers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const auto pair = pairs.value(QString::fromLatin1(c.window));
        ASSERT_NE(pair.first, 0) << "not on the menu";
        QPointer<QWidget> w = rt::openWindow(QString::fromLatin1(c.window), pair.first, pair.second, c.request);
        ASSERT_TRUE(w);
        QTest::qWait(1);
        QWidget* frame = w->window();
        EXPECT_NE(frame, main.get()) << "inside the main window";
        EXPECT_EQ(QApplication::activeModalWidget(), frame);
        EXPECT_EQ(frame->windowModality(), Qt::ApplicationModal);
        EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint) << "a minimise button";
        const QPoint pad = bar->mapTo(main.get(), bar->actionGeometry(first).center());
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, pad);
        QTest::qWait(1);
        EXPECT_FALSE(first->menu() && first->menu()->isVisible()) << "the main window's menu opened";
        if (first->menu()) first->menu()->close();
        // The new slip given up first, as the user must.
        if (c.started) test::clickButton(w->findChild<QAbstractButton*>(QStringLiteral("abortbtn")));
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w) << "still open";
    }
}

// A document window that closed itself (its exit button) is gone at once:
// the window opened next stands over the main window, not over the closing
// one, and lives on when that one is deleted.
TEST_F(EveryWindow, AWindowOpenedRightAfterAModalWindowClosedItselfStays) {
    const auto quot = pairs.value(QStringLiteral("quot")), salc = pairs.value(QStringLiteral("salc"));
    QPointer<QWidget> closing = rt::openWindow(QStringLiteral("quot"), quot.first, quot.second);
    ASSERT_TRUE(closing);
    ASSERT_TRUE(QTest::qWaitForWindowActive(closing->window()));
    auto* exit = closing->findChild<QAbstractButton*>(QStringLiteral("closebtn"));
    ASSERT_TRUE(exit && exit->isVisible());
    QTest::mouseClick(exit, Qt::LeftButton, {}, exit->rect().center());
    EXPECT_FALSE(closing && closing->isVisible()) << "still shown";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QPointer<QWidget> next = rt::openWindow(QStringLiteral("salc"), salc.first, salc.second);
    ASSERT_TRUE(next);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing) << "the closed window is not deleted";
    ASSERT_TRUE(next) << "deleted with the window that closed";
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), next->window());
    EXPECT_EQ(next->window()->parentWidget(), main.get());
    next->window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(next) << "still open";
}

// The settings windows inside the main window on the smallest screen: each
// option group's choices lie side by side, and the OK and exit buttons,
// below the pages that scroll, take a user's click.
TEST_F(EveryWindow, SettingsWindowsTakeTheirOkAndExitOnTheScreen) {
    const struct {
        const char* window;
        const char* button;
        const char* message;  // nullptr: exit, nothing said or saved
    } cases[] = {
        {"setmark", "command1", "系統參數更新完成"},
        {"setmark", "command2", nullptr},
        {"advmark", "command1", "進階參數更新完成,請關閉本系統,重新進入"},
        {"advmark", "command2", nullptr},
    };
    const QRect area(main->mdiArea()->viewport()->mapTo(main.get(), QPoint(0, 0)), main->mdiArea()->viewport()->size());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.button);
        QFile::remove(rt::settingsFilePath());
        const auto pair = pairs.value(QString::fromLatin1(c.window));
        QPointer<QWidget> w = rt::openWindow(QString::fromLatin1(c.window), pair.first, pair.second);
        ASSERT_TRUE(w);
        QTest::qWait(1);
        QStringList stacked;
        for (QWidget* group : w->findChildren<QWidget*>())
            if (group->isVisible() && group->inherits("zq::fw::Opkey")) {
                const QList<QAbstractButton*> options = group->findChildren<QAbstractButton*>();
                for (QAbstractButton* o : options)
                    if (o->y() != options.first()->y()) stacked << group->objectName();
            }
        stacked.removeDuplicates();
        EXPECT_TRUE(stacked.isEmpty()) << "choices one under another: " << stacked.join(", ").toStdString();
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        ASSERT_TRUE(b && b->isVisible());
        const QRect at(b->mapTo(main.get(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(area.contains(at)) << "off the window area at " << at.y() << " of " << area.bottom();
        MsgboxAnswerer answers;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w) << "the window stayed open";
        EXPECT_EQ(QFile::exists(rt::settingsFilePath()), c.message != nullptr);
        if (c.message) {
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().text, QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(answers.count(), 0);
        }
        if (w) delete w->parentWidget();
    }
}

TEST_F(EveryWindow, HelpBarsOpenTheHelpAtTheirWindowsTopic) {
    QStringList topics;
    rt::registerWindow("helpzq", [&topics](const rt::WindowArgs& a) -> QWidget* {
        topics << a.as<rt::OpenAt>().key;
        return nullptr;
    });
    const struct {
        const char* window;
        int column, row;
        const char* topic;  // nullptr: the bar has none, and its help does nothing
    } cases[] = {
        {"sup", 7, 16, "CH04"},
        {"stock", 7, 15, "CH08"},
        {"ctmgood", 5, 5, nullptr},
    };
    MsgboxAnswerer answers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        topics.clear();
        QPointer<QWidget> w = rt::openWindow(QString::fromLatin1(c.window), c.column, c.row);
        ASSERT_TRUE(w);
        auto* help = w->findChild<QAbstractButton*>("zqhelp");
        ASSERT_TRUE(help) << "no help bar";
        for (const char* b : {"cacul", "cale", "image1", "image2", "image3"}) EXPECT_TRUE(w->findChild<QWidget*>(b)) << b;
        test::clickButton(help);
        EXPECT_EQ(topics, c.topic ? QStringList{c.topic} : QStringList{});
        w->close();
        QCoreApplication::processEvents();
    }
}

// A user's step in a window: a click on button `name`, or `text` typed
// into field `name` and left with Tab.
struct Step {
    const char* name;
    const char* text = nullptr;
};

// The window `name` opened from the menu, each step taken in it as the user
// takes it.
void takeSteps(QWidget* w, std::initializer_list<Step> steps) {
    const auto shown = [w](const char* name) -> QWidget* {
        for (QWidget* c : w->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (c->isVisible()) return c;
        return nullptr;
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QWidget* c = shown(s.name);
        ASSERT_TRUE(c) << "nothing visible named " << s.name;
        if (!s.text) {
            test::clickButton(qobject_cast<QAbstractButton*>(c));
            continue;
        }
        auto* box = qobject_cast<QLineEdit*>(c);
        for (QLineEdit* e : c->findChildren<QLineEdit*>())
            if (!box && e->isVisible()) box = e;
        ASSERT_TRUE(box && box->isEnabled() && !box->isReadOnly()) << s.name << " takes no input";
        ASSERT_TRUE(test::activateWindowOf(box));
        test::typeIntoField(box, QString::fromUtf8(s.text));
    }
}

// The controls a window shows only after a choice have their room as they
// show: the window, its choices made by the user's clicks, still fits.
TEST_F(EveryWindow, ControlsShownByAChoiceFitToo) {
    const struct {
        const char* window;
        std::initializer_list<Step> steps;
    } cases[] = {
        {"psalc", {{"chkudf"}}},   // its own layout: the file name box
        {"pquot", {{"chkudf"}}},
        {"plabelg", {{"option4"}}},  // the fourth paper: what the labels print
    };
    MsgboxAnswerer answers;
    QStringList faults;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const QString name = QString::fromLatin1(c.window);
        const auto pair = pairs.value(name);
        QPointer<QWidget> w = rt::openWindow(name, pair.first, pair.second, arguments.value(name));
        ASSERT_TRUE(w);
        QTest::qWait(1);
        takeSteps(w, c.steps);
        QCoreApplication::processEvents();
        QWidget* frame = frameOf(shownWindow(w));
        faults << misfits(name, w, qobject_cast<QMdiSubWindow*>(frame) ? main->mdiArea()->viewport()->size() : kScreen);
        closeWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// "window: grid column" for each shown column of a grid in sight that lies
// beyond the grid's view, the grid scrolled to its left.
QStringList columnsOutOfSight(const QString& window, QWidget* top) {
    QStringList out;
    for (QTableView* grid : top->findChildren<QTableView*>()) {
        if (!grid->isVisible() || !grid->model()) continue;
        QHeaderView* h = grid->horizontalHeader();
        for (int col = 0; col < h->count(); ++col) {
            if (h->isSectionHidden(col)) continue;
            const int right = h->sectionPosition(col) + h->sectionSize(col);
            if (right > grid->viewport()->width())
                out << QStringLiteral("%1: %2 \"%3\" ends at %4 of %5")
                           .arg(window, grid->objectName(), h->model()->headerData(col, Qt::Horizontal).toString())
                           .arg(right)
                           .arg(grid->viewport()->width());
        }
    }
    return out;
}

// The cells in sight that show a date in a form other than the program's
// own, the form its fields use.
QStringList datesOfAnotherForm(const QString& window, QWidget* top) {
    static const QRegularExpression yearFirst(QStringLiteral("^([0-9]{4})([./-])([0-9]{1,2})\\2([0-9]{1,2})$"));
    static const QRegularExpression yearLast(QStringLiteral("^([0-9]{1,2})([./-])([0-9]{1,2})\\2([0-9]{4})$"));
    return cellsInSight(window, top, [](const QModelIndex&, const QString& text) {
        return (yearFirst.match(text).hasMatch() || yearLast.match(text).hasMatch()) &&
               rt::formatDate(rt::parseDate(text)) != text;
    });
}

// The pickers and lists that open only from their owner, over what the
// owner gives them: the owner from the menu, the user's steps in it, the
// caption of the picker the last step opens.
const struct {
    const char* owner;
    std::initializer_list<Step> steps;
    const char* caption;
} kPickersFromOwners[] = {
    {"outpback", {{"newbtn"}, {"ctmno", "C1"}, {"copybtn"}}, "銷貨單據瀏覽"},
    {"outpback", {{"newbtn"}, {"fillbtn"}}, "貨品基本檔整批代入"},
    {"output", {{"newbtn"}, {"fillbtn"}}, "貨品基本檔整批代入"},
    {"input", {{"newbtn"}, {"fillbtn"}}, "貨品基本檔整批代入"},
    // The label copies lists over the labels a preview would print.
    {"plabelc", {{"prvbtn"}}, "客戶標籤列印"},
    {"plabelg", {{"prvbtn"}}, "貨品標籤列印"},
    {"invoice", {{"newbtn"}, {"batchbtn"}}, "訂單整批代入"},
};

// `look` on each picker of kPickersFromOwners as it shows; the captions of
// those that did not open.
QStringList openPickersFromOwners(const QHash<QString, std::pair<int, int>>& pairs,
                                  const std::function<void(const QString&, QWidget*)>& look) {
    QStringList unopened;
    for (const auto& c : kPickersFromOwners) {
        SCOPED_TRACE(c.owner);
        const auto pair = pairs.value(QString::fromLatin1(c.owner));
        QPointer<QWidget> w = rt::openWindow(QString::fromLatin1(c.owner), pair.first, pair.second);
        if (!w) {
            ADD_FAILURE() << c.owner << " did not open";
            continue;
        }
        QTest::qWait(1);
        test::Driver driver;
        driver.on(QString::fromUtf8(c.caption), [&look, &c](QWidget* picker) {
            QTest::qWait(1);
            look(QString::fromUtf8(c.caption), picker);
        });
        takeSteps(w, c.steps);
        if (driver.ran().isEmpty()) unopened << QString::fromLatin1(c.owner) + u':' + QString::fromUtf8(c.caption);
        if (auto* abort = w->findChild<QAbstractButton*>(QStringLiteral("abortbtn")); abort && abort->isEnabled())
            test::clickButton(abort);
        if (w) delete (qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return unopened;
}

// "window: grid column "text"" for each cell of the first rows of a grid in
// sight whose text is wider than its column.
QStringList cellsCut(const QString& window, QWidget* top) {
    QStringList out;
    for (QTableView* grid : top->findChildren<QTableView*>()) {
        if (!grid->isVisible() || !grid->model()) continue;
        const QAbstractItemModel* m = grid->model();
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (int row = 0; row < std::min(m->rowCount(), 5); ++row)
            for (int col = 0; col < m->columnCount(); ++col) {
                if (grid->isColumnHidden(col)) continue;
                const QString text = m->index(row, col).data(Qt::DisplayRole).toString();
                if (grid->fontMetrics().horizontalAdvance(text) + margin > grid->columnWidth(col))
                    out << QStringLiteral("%1: %2 %3 \"%4\" cut")
                               .arg(window, grid->objectName(), m->headerData(col, Qt::Horizontal).toString(), text);
            }
    }
    return out;
}

TEST_F(EveryWindow, PickersOpenWithAllTheirColumnsInSight) {
    QStringList faults;
    MsgboxAnswerer answers;
    int pickers = 0;
    const auto look = [&](const QString& name, QWidget* w) {
        ++pickers;
        faults << columnsOutOfSight(name, w->window()) << cellsCut(name, w->window());
    };
    // The lists the menu opens directly, then the pickers from their owners.
    sweep([&look](const QString& name, QWidget* w) {
        const auto* list = w ? w->window()->findChild<fw::StdForms*>() : nullptr;
        if (list && (qobject_cast<const fw::PickWindow*>(list) || qobject_cast<const fw::HitList*>(list))) look(name, w);
    });
    const QStringList unopened = openPickersFromOwners(pairs, look);
    EXPECT_GT(pickers, 30) << "the pickers were not found";
    EXPECT_TRUE(unopened.isEmpty()) << unopened.join(", ").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_F(EveryWindow, LineGridsShowTheirInputColumnsAtTheOpeningSize) {
    QStringList faults;
    MsgboxAnswerer answers;
    int grids = 0;
    sweep([&](const QString& name, QWidget* w) {
        if (!w) return;
        QWidget* top = shownWindow(w);
        if (frameOf(top)->windowState() & Qt::WindowMaximized) {
            frameOf(top)->resize(qobject_cast<QMdiSubWindow*>(frameOf(top)) ? main->mdiArea()->viewport()->size() : kScreen);
            QCoreApplication::processEvents();
        }
        grids += int(top->findChildren<fw::Xbrowse*>().size());
        faults << hiddenLineColumns(name, top);
    });
    // The lists whose rows come from their owner, over those rows.
    const QStringList unopened = openPickersFromOwners(pairs, [&](const QString& name, QWidget* w) {
        faults << hiddenLineColumns(name, w->window());
    });
    EXPECT_TRUE(unopened.isEmpty()) << unopened.join(", ").toStdString();
    EXPECT_GT(grids, 20) << "the line grids were not found";
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_F(EveryWindow, GridsShowTheirDatesInTheProgramsDateForm) {
    QStringList faults;
    MsgboxAnswerer answers;
    const auto look = [&faults](const QString& name, QWidget* w) {
        if (w) faults << datesOfAnotherForm(name, shownWindow(w));
    };
    sweep(look);
    const QStringList unopened = openPickersFromOwners(pairs, look);
    EXPECT_TRUE(unopened.isEmpty()) << unopened.join(", ").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// "window: grid rows" for each line grid of a document in sight that shows
// fewer than five rows at the window's opening size.
TEST_F(EveryWindow, DocumentLineGridsShowSeveralRowsAtTheOpeningSize) {
    QStringList faults;
    MsgboxAnswerer answers;
    int grids = 0;
    sweep([&](const QString& name, QWidget* w) {
        if (!w || qobject_cast<QDialog*>(w->window())) return;
        forEachPage(w, [&](QWidget* root) {
            for (fw::Xbrowse* x : root->findChildren<fw::Xbrowse*>()) {
                if (!x->isVisible()) continue;
                ++grids;
                QTableView* grid = x->grid1();
                const int rows = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
                if (rows < 5) faults << QStringLiteral("%1: %2 shows %3 rows").arg(name, x->objectName()).arg(rows);
            }
        });
    });
    EXPECT_GT(grids, 10) << "the line grids were not found";
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

}  // namespace
}  // namespace zq::test

