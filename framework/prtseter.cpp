/*
 * Builds the panel's buttons and turns each click into one of the panel's actions. The printing
 * actions end in the handler stored by setRunbtn(): print, preview, convert and export reach it
 * through runShown() with pages 0 and 0, while a right-click on the print button first asks
 * getppage() and has pageRange() turn the answer into numbers. The handler is expected to hand its
 * request to printEntry(), which forwards it to whatever is installed in printServices(). Set-up
 * and printer choice work on the program's shared printer. Rights are applied when the panel is
 * shown, because only then is it certain to sit in its window.
 */
#include "framework/prtseter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QRadioButton>
#include <QStyle>
#include <QValidator>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/stdforms.h"
#include "framework/toolbuttons.h"
#include "platform/text/text.h"
#include "runtime/changelog.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/printer.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::fw {

namespace {

// In panel order; the first six are bound to rights flags 2 to 7.
const ButtonDef kButtons[] = {
    {"prtbtn", u"印表列印", 'W', "zqprinter.bmp"},
    {"prvbtn", u"螢幕預視", 'V', "zqprtview.bmp"},
    {"trsbtn", u"報表轉檔", 'T', "zqfile.bmp"},
    {"prtsetbtn", u"印表機設定", 'X', "zqsetprt.bmp"},
    {"exportbtn", u"資料匯出", 'E', "zqexport.bmp"},
    {"prgsetbtn", u"程式調整", 'G', "zqsetprg.bmp"},
    {"exitbtn", u"結束離開", 'H', "zqexit.bmp"},
};

// Same order as the first six entries of kButtons, ending with prgsetbtn, the button of right 7
// that adjust() tests. exitbtn is left out, so no right is applied to it.
const QStringList& rightsButtons() {
    static const QStringList b{"prtbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "prgsetbtn"};
    return b;
}

void notAvailable() {
    msgbox(txt(u"S列印功能尚未提供"));
}

PrintServices defaultServices() {
    PrintServices s;
    s.printEntry = [](const PrintRequest&) { notAvailable(); };
    s.setprinter = notAvailable;
    return s;
}

// The numeric value at the start of a text: blanks skipped, then digits; 0 when none.
int leadingNumber(const QString& text) {
    int i = 0, n = 0;
    while (i < text.size() && text.at(i) == u' ') ++i;
    bool any = false;
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        // The guard keeps n inside an int: the largest value let through is 99999999, which
        // becomes at most 999999999. Later digits are still read but dropped, so "1234567890"
        // gives 123456789.
        if (n < 100000000) n = n * 10 + text.at(i).digitValue();
        any = true;
    }
    return any ? n : 0;
}

// Up to five digits or blanks, one "-", up to five digits or blanks; the "-"
// cannot be removed.
class RangeValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Answers Invalid instead of Intermediate, so the line edit refuses a keystroke that breaks
    // the form. Blank sides are acceptable: the starting text of five blanks, "-" and five blanks
    // passes. The test below 128 is needed because isDigit() also accepts digits of other scripts.
    State validate(QString& input, int&) const override {
        const qsizetype dash = input.indexOf(u'-');
        if (dash < 0 || input.indexOf(u'-', dash + 1) >= 0) return Invalid;
        const auto side = [](QStringView s) {
            if (s.size() > 5) return false;
            for (QChar c : s)
                if (c != u' ' && !(c.isDigit() && c.unicode() < 128)) return false;
            return true;
        };
        return side(QStringView(input).left(dash)) && side(QStringView(input).mid(dash + 1)) ? Acceptable : Invalid;
    }
};

// The page-range dialog: "全部" or "頁數" with a range; any way of closing it
// but its OK button answers "NOPRT".
class PageDialog : public QDialog {
public:
    PageDialog(QWidget* parent, QStringView context) : QDialog(parent) {
        setObjectName(QStringLiteral("getppage"));
        setWindowTitle(txtIn(context, u"列印頁數選擇視窗"));
        setWindowFlags(Qt::Dialog | frameButtons(false, true));
        setFixedSize(240, 180);
        auto* layout = new QVBoxLayout(this);
        auto* options = new QWidget(this);
        options->setObjectName(QStringLiteral("opkey1"));
        auto* ol = new QHBoxLayout(options);
        m_all = new QRadioButton(QStringLiteral("全部"), options);
        m_all->setObjectName(QStringLiteral("option1"));
        m_pages = new QRadioButton(QStringLiteral("頁數"), options);
        m_pages->setObjectName(QStringLiteral("option2"));
        auto* group = new QButtonGroup(options);
        group->addButton(m_all, 1);
        group->addButton(m_pages, 2);
        ol->addWidget(m_all);
        ol->addWidget(m_pages);
        m_all->setChecked(true);
        auto* label = new QLabel(QStringLiteral("請輸入頁數範圍   [例: 1-20]"), this);
        label->setObjectName(QStringLiteral("label1"));
        m_range = new QLineEdit(this);
        m_range->setObjectName(QStringLiteral("text1"));
        m_range->setMaxLength(11);
        m_range->setText(QString(5, u' ') + u'-' + QString(5, u' '));
        m_range->setValidator(new RangeValidator(m_range));
        m_range->setEnabled(false);
        auto* buttons = new QWidget(this);
        auto* bl = new QHBoxLayout(buttons);
        m_ok = new QPushButton(QStringLiteral("確定列印"), buttons);
        m_ok->setObjectName(QStringLiteral("command1"));
        setPicture(m_ok, QStringLiteral("zqyes.bmp"));
        m_ok->setDefault(true);
        m_ok->setShortcut(QKeySequence(QStringLiteral("Alt+G")));
        auto* cancel = new QPushButton(QStringLiteral("取消列印"), buttons);
        cancel->setObjectName(QStringLiteral("command2"));
        setPicture(cancel, QStringLiteral("zqno.bmp"));
        // With auto-default off, Enter on this button goes to the dialog's default button, which
        // is OK; Esc is the key that cancels.
        cancel->setAutoDefault(false);
        cancel->setShortcut(QKeySequence(QStringLiteral("Alt+C")));
        bl->addWidget(m_ok);
        bl->addWidget(cancel);
        for (QWidget* w : {options, static_cast<QWidget*>(label), static_cast<QWidget*>(m_range), buttons})
            layout->addWidget(w);

        // Each click puts the proposal back, replacing a range typed before. The four blanks fill
        // the left side up to its five places.
        connect(m_pages, &QRadioButton::clicked, this, [this] {
            m_range->setText(QStringLiteral("    1-100"));
            m_range->setEnabled(true);
            m_range->setFocus();
        });
        connect(m_all, &QRadioButton::clicked, this, [this] { m_range->setEnabled(false); });
        connect(m_ok, &QPushButton::clicked, this, [this] {
            // Only the ends are trimmed: "    5-12   " becomes "5-12". The answer must be set
            // before accept() ends exec(), since getppage() reads it right after.
            m_answer = m_pages->isChecked() ? m_range->text().trimmed() : QStringLiteral("ALL");
            QDialog::accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    const QString& answer() const { return m_answer; }
    void reject() override {
        m_answer = QStringLiteral("NOPRT");
        QDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        m_answer = QStringLiteral("NOPRT");
        QDialog::closeEvent(e);
    }

private:
    QRadioButton *m_all, *m_pages;
    QLineEdit* m_range;
    QPushButton* m_ok;
    // Starts as the cancelled answer, so nothing is printed unless the OK handler has replaced it.
    QString m_answer = QStringLiteral("NOPRT");
};

}  // namespace

// One instance for the whole program, created with the defaults on first use. It is returned by
// reference, so a printing subsystem installs itself by assigning the members.
PrintServices& printServices() {
    static PrintServices s = defaultServices();
    return s;
}

void printEntry(const PrintRequest& request) {
    PrintServices& s = printServices();
    // Calling an empty std::function would throw, so a service that was cleared falls back to the
    // message.
    if (s.printEntry) s.printEntry(request);
    else notAvailable();
}

QString getppage(QWidget* parent, QStringView context) {
    PageDialog dlg(parent, context);
    dlg.exec();
    return dlg.answer();
}

PageRange pageRange(const QString& answer) {
    PageRange r;
    if (answer.trimmed() == QLatin1String("NOPRT")) {
        r.print = false;
        return r;
    }
    // "ALL" has no "-" and keeps the defaults 0 and 0. "5-12" gives 5 and 12, "10-" gives 10 and
    // 0, and a range left blank arrives as "-" and gives 0 and 0, the same as all pages.
    const qsizetype dash = answer.indexOf(u'-');
    if (dash < 0) return r;
    r.first = leadingNumber(answer.left(dash));
    r.last = leadingNumber(answer.mid(dash + 1));
    return r;
}

Prtseter::Prtseter(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // The table's order is the order on screen. The names set here are what button() searches for,
    // so a renamed entry must be renamed in the connections below and in rightsButtons() too; they
    // use the result without a null check.
    for (const ButtonDef& d : kButtons) {
        auto* b = new Scmdbtn(txt(d.caption), this);
        const QString n = QString::fromLatin1(d.name);
        b->setObjectName(n);
        setPicture(b, QString::fromLatin1(d.picture));
        // Reached by Tab but not by a click, so a mouse click leaves the focus in the field where
        // it was.
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoDefault(false);
        setAccessKey(b, QChar::fromLatin1(d.key));
        layout->addWidget(b);
    }
    auto* run = new Scmdbtn(QStringLiteral("執行程序"), this);
    run->setObjectName(QStringLiteral("runbtn"));
    run->setVisible(false);
    run->setAutoDefault(false);

    m_runboy = new QLabel(this);
    m_runboy->setObjectName(QStringLiteral("runboy"));
    m_runboy->setPixmap(rt::pictureIcon(QStringLiteral("zqrun.gif")).pixmap(24, 24));
    m_runboy->setAlignment(Qt::AlignCenter);
    m_runboy->setVisible(false);
    // Its room is kept, so the window does not grow while a run shows it.
    QSizePolicy keep = m_runboy->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_runboy->setSizePolicy(keep);
    layout->addWidget(m_runboy);
    layout->addStretch();

    QAbstractButton* prt = button(QStringLiteral("prtbtn"));
    prt->setToolTip(txt(u"按左鍵列印至印表機,按右鍵可選擇列印頁數"));
    prt->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(prt, &QWidget::customContextMenuRequested, this, [this] { printPages(); });
    connect(prt, &QAbstractButton::clicked, this, [this] { print(); });
    connect(button(QStringLiteral("prvbtn")), &QAbstractButton::clicked, this, [this] { preview(); });
    connect(button(QStringLiteral("trsbtn")), &QAbstractButton::clicked, this, [this] { convert(); });
    connect(button(QStringLiteral("exportbtn")), &QAbstractButton::clicked, this, [this] { exportData(); });
    QAbstractButton* set = button(QStringLiteral("prtsetbtn"));
    set->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(set, &QWidget::customContextMenuRequested, this, [this] { choosePrinter(); });
    connect(set, &QAbstractButton::clicked, this, [this] { printerSetup(); });
    connect(button(QStringLiteral("prgsetbtn")), &QAbstractButton::clicked, this, [this] { adjust(); });
    connect(button(QStringLiteral("exitbtn")), &QAbstractButton::clicked, this, [this] { exitPanel(); });

    // adjust() tests the same setting again, so a direct call is stopped as well as a click.
    if (setting::system::hideAdjust.flag()) hideByRights(button(QStringLiteral("prgsetbtn")));
    if (setting::printing::hideExport() == QLatin1String("!")) hideByRights(button(QStringLiteral("exportbtn")));
}

// Null when no direct child button has that name; buttons nested deeper are not found.
QAbstractButton* Prtseter::button(const QString& name) const {
    return findChild<QAbstractButton*>(name, Qt::FindDirectChildrenOnly);
}

void Prtseter::showEvent(QShowEvent* e) {
    // A panel under another name, or inside a page, takes its rights when shown.
    if (StdForms* w = window()) w->applyRights(this, rightsButtons());
    QFrame::showEvent(e);
}

// Hides QWidget::window(): inside this class a plain window() is the enclosing StdForms, or null
// outside one. The top-level widget has to be asked for as QFrame::window().
StdForms* Prtseter::window() const { return formsetOf(this); }

QString Prtseter::windowName() const {
    StdForms* w = window();
    return w ? w->objectName().trimmed() : QString();
}

void Prtseter::runbtn(int kind, int first, int last, const QString& exportScript) {
    if (m_run) m_run(kind, first, last, exportScript);
}

// The handler runs to its end before control returns to the event loop, so the picture must be
// drawn by repaint(); an ordinary update would wait until the run is over.
void Prtseter::runShown(int kind, const QString& exportScript) {
    m_runboy->show();
    m_runboy->repaint();
    runbtn(kind, 0, 0, exportScript);
    m_runboy->hide();
}

void Prtseter::print() { runShown(PrintPrinter); }

void Prtseter::preview() { runShown(PrintPreview); }

void Prtseter::convert() { runShown(PrintPreviewer); }

void Prtseter::exportData() { runShown(PrintExport, QStringLiteral("ex_") + windowName()); }

void Prtseter::printPages() {
    QAbstractButton* prt = button(QStringLiteral("prtbtn"));
    // A right-click obeys the same rights as a left-click. isHidden() is true only for a button
    // hidden itself, not for one whose window is not on screen yet.
    if (!prt->isEnabled() || prt->isHidden()) return;
    // Without an askPages function the empty answer means all pages. A cancelled question skips
    // the run, but the window is still refreshed.
    const PageRange r = pageRange(askPages ? askPages(this) : QString());
    if (r.print) runbtn(PrintPrinter, r.first, r.last);
    if (StdForms* w = window()) w->refresh();
}

void Prtseter::printerSetup() {
    // With this setting on, the installed set-up service replaces the Qt dialog altogether.
    if (setting::printing::setupProcedure.flag()) {
        if (printServices().setprinter) printServices().setprinter();
        else notAvailable();
        return;
    }
    QPageSetupDialog dlg(&rt::programPrinter(), this);
    dlg.setObjectName(QStringLiteral("pagesetup"));
    dlg.exec();
}

void Prtseter::choosePrinter() {
    QAbstractButton* set = button(QStringLiteral("prtsetbtn"));
    if (!set->isEnabled() || set->isHidden()) return;
    QPrintDialog dlg(&rt::programPrinter(), this);
    dlg.setObjectName(QStringLiteral("printchoice"));
    dlg.exec();  // a cancelled choice keeps the printer as it was
}

void Prtseter::adjust() {
    // Outside a StdForms there is no right to ask, so only the setting can stop the call.
    StdForms* w = window();
    // Editing a window's scripts needs the adjustment right.
    if (setting::system::hideAdjust.flag() || (w && !w->rightAllowed(7))) return;
    const QString name = windowName();
    const QString own = QStringLiteral("Scr_") + name;
    // A window's pscrprg, when not blank, names its adjustment window; otherwise a window "abc"
    // looks for "Scr_abc". The trimmed text is used both for the test and as the name.
    const QString target = w && !w->pscrprg.trimmed().isEmpty() ? w->pscrprg.trimmed() : own;
    // Called as a modal window: over the print window, which takes no
    // clicks until it closes.
    QWidget* caller = w ? static_cast<QWidget*>(w) : this;
    if (rt::isWindowRegistered(target)) {
        callWindow(target, AdjustRequest{name}, caller);
        return;
    }
    // No adjustment window of its own: the general one, as the record tool bar does.
    rt::state().cAdjPrgname = own;
    // The general window gets the print window's name in its request, and the "Scr_" name through
    // the state set just before. If it is not registered either, the click opens nothing.
    if (rt::isWindowRegistered(QStringLiteral("scr_stdadj")))
        callWindow(QStringLiteral("scr_stdadj"), AdjustRequest{name}, caller);
}

void Prtseter::exitPanel() {
    StdForms* w = window();
    // Blanks and case are ignored, so " sql " counts as SQL. In SQL mode the exit is logged
    // without asking for a change log; otherwise one has to exist.
    const bool sql = rt::state()._xprgver.trimmed().compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0;
    if (sql || rt::changeLogExists())
        rt::insertlog(w ? w->windowTitle() : QString(),
                      txt(u"離開列印"),
                      QStringLiteral("exitbtn"), QString(), QString(), QString(),
                      sql ? QStringLiteral("SQL") : QStringLiteral("DBF"));
    // Comes after the log entry, which still needs the window's title. A panel outside a StdForms
    // closes its top-level widget instead.
    if (w) w->release();
    else if (QWidget* top = QFrame::window()) top->close();
}

}  // namespace zq::fw
