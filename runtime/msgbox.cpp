#include "runtime/msgbox.h"

#include "platform/script/scripthost.h"
#include "platform/script/watchdog.h"

#include "platform/text/text.h"
#include "runtime/mainwindow.h"
#include "runtime/settings.h"
#include "runtime/termination.h"
#include "runtime/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace zq {

int nchoice = 0;

namespace {

struct Kind {
    char letter;
    QMessageBox::Icon icon;
    const char16_t* title;  // Chinese title; English is always "Message window"
    QList<int> buttons;
};

const QList<Kind>& kinds() {
    static const QList<Kind> list = {
        {'S', QMessageBox::Information, u"訊息視窗", {IdOk}},
        {'W', QMessageBox::Critical, u"警示視窗", {IdOk}},
        {'X', QMessageBox::Critical, u"警示視窗", {IdOk, IdCancel}},
        {'Y', QMessageBox::Question, u"選擇視窗", {IdYes, IdNo}},
        {'Z', QMessageBox::Question, u"選擇視窗", {IdYes, IdNo, IdCancel}},
        {'R', QMessageBox::Question, u"訊息視窗", {IdRetry, IdCancel}},
        {'I', QMessageBox::Question, u"訊息視窗", {IdAbort, IdRetry, IdIgnore}},
    };
    return list;
}

const Kind* boxKind(QChar letter) {
    for (const Kind& k : kinds())
        if (letter == QLatin1Char(k.letter))
            return &k;
    return nullptr;
}


struct ButtonInfo {
    int code;
    QMessageBox::StandardButton button;
    const char* name;
    const char16_t* chinese;
};

const ButtonInfo kButtons[] = {
    {IdOk, QMessageBox::Ok, "ok", u"確定"},
    {IdCancel, QMessageBox::Cancel, "cancel", u"取消"},
    {IdAbort, QMessageBox::Abort, "abort", u"中止(&A)"},
    {IdRetry, QMessageBox::Retry, "retry", u"重試(&R)"},
    {IdIgnore, QMessageBox::Ignore, "ignore", u"略過(&I)"},
    {IdYes, QMessageBox::Yes, "yes", u"是(&Y)"},
    {IdNo, QMessageBox::No, "no", u"否(&N)"},
};

const ButtonInfo& buttonInfo(int code) {
    for (const ButtonInfo& b : kButtons)
        if (b.code == code)
            return b;
    return kButtons[0];
}

// The main window, else the active window; nullptr when there is neither.
QPointer<QLabel> g_wait;
QPointer<QWidget> g_waitHost;

// The main window, else the active window unless that is the wait window itself.
QWidget* hostWindow() {
    if (auto* w = rt::MainWindow::instance())
        return w;
    QWidget* active = QApplication::activeWindow();
    return active && active == g_wait.data() ? g_waitHost.data() : active;
}

// Where on the screen the window the user is in lies: the sub-window or the
// window of its own that holds the focus (else the modal or active window);
// empty when there is none.
QRect askingWindow() {
    QWidget* at = QApplication::focusWidget();
    if (!at) at = QApplication::activeModalWidget();
    if (!at) at = QApplication::activeWindow();
    for (QWidget* w = at; w; w = w->parentWidget()) {
        if (w == g_wait.data()) continue;
        if (qobject_cast<QMdiSubWindow*>(w) && !w->isMinimized() && w->isVisible())
            return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (w->isWindow()) return w->isVisible() ? w->frameGeometry() : QRect();
    }
    return {};
}

bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// A box that ignores Escape and the close box when it has no Cancel button
// and more than one button (Yes/No, Abort/Retry/Ignore).
// The answer of a box closed without a button (Escape, the program ending):
// the choice that does nothing.
int harmlessAnswer(const QList<int>& buttons) {
    for (int code : {IdCancel, IdNo, IdAbort})
        if (buttons.contains(code))
            return code;
    return buttons.first();
}

class Box : public QMessageBox {
public:
    Box(const Kind& kind, const QString& title, const QString& text, QWidget* parent, int defaultCode)
        : QMessageBox(parent), buttons_(kind.buttons), over_(askingWindow()) {
        setObjectName(QStringLiteral("msgbox"));
        setIcon(kind.icon);
        setWindowTitle(title);
        setTextFormat(Qt::PlainText);
        setText(text);
        setWindowModality(Qt::ApplicationModal);
        for (int code : kind.buttons) {
            const ButtonInfo& info = buttonInfo(code);
            QAbstractButton* b = addButton(info.button);
            b->setObjectName(QLatin1String(info.name));
            b->setText(txt(info.chinese));
        }
        setDefaultButton(QMessageBox::StandardButton(buttonInfo(defaultCode).button));
        escapable_ = kind.buttons.size() == 1 || kind.buttons.contains(IdCancel);
        // Wide enough for its title beside the frame's buttons, however short the text.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addItem(new QSpacerItem(minimumWidthFor(title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
    }

    // The least width that shows `title` whole in the window manager's title bar.
    int minimumWidthFor(const QString& title) const {
        return std::max(300, fontMetrics().horizontalAdvance(title) * 2 + 160);
    }

    int answer() {
        const StandardButton pressed = standardButton(clickedButton());
        for (int code : buttons_)
            if (buttonInfo(code).button == pressed)
                return code;
        return harmlessAnswer(buttons_);
    }

protected:
    // Centred over the window that asked, inside the screen.
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        if (e->spontaneous() || over_.isEmpty()) return;
        const QRect frame = frameGeometry();
        move(pos() + over_.center() - frame.center());
        rt::keepOnScreen(this);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!escapable_ && e->matches(QKeySequence::Cancel)) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (!escapable_) {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }

private:
    QList<int> buttons_;
    QRect over_;
    bool escapable_ = true;
};

int showBox(const Kind& kind, const QString& title, const QString& text, int defaultCode) {
    if (!haveWidgets()) {
        qWarning("msgbox without a widget application: %s", qUtf8Printable(text));
        return IdNone;
    }
    Box box(kind, title, text, hostWindow(), defaultCode);
    box.exec();
    return box.answer();
}

// ---- wait window ----

bool isUserAction(QEvent::Type t) {
    return t == QEvent::KeyPress || t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ||
           t == QEvent::Wheel;
}

// Hides the C wait window at the user's next key or mouse action; the
// action itself goes on to its receiver.
class DismissFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (isUserAction(e->type()))
            clearWaitWindow();
        return false;
    }
};

// Holds a D wait window's loop until a key or click, which it swallows.
class HoldFilter : public QObject {
public:
    explicit HoldFilter(QEventLoop* loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ShortcutOverride:  // keep shortcuts from taking the key
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            loop_->quit();
            return true;
        default:
            return false;
        }
    }

private:
    QEventLoop* loop_;
};

DismissFilter* dismissFilter() {
    static auto* filter = new DismissFilter;  // lives for the whole run
    return filter;
}

void stopDismiss() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(dismissFilter());
}

// Shows `text` at row 12, column 30 in character cells of the host's font,
// counted from the top left of the main window's client area.
QLabel* showWait(const QString& text) {
    if (!haveWidgets())
        return nullptr;
    stopDismiss();
    QWidget* host = hostWindow();
    if (!g_wait || g_waitHost != host) {
        delete g_wait.data();
        auto* label = new QLabel(host);
        if (!host)
            label->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                  Qt::WindowDoesNotAcceptFocus);
        label->setObjectName(QStringLiteral("waitwindow"));
        label->setTextFormat(Qt::PlainText);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setMargin(6);
        label->setAutoFillBackground(true);
        label->setAttribute(Qt::WA_ShowWithoutActivating);
        g_wait = label;
        g_waitHost = host;
    }
    QLabel* label = g_wait;
    label->setText(text);
    label->adjustSize();
    QPoint origin;
    QFont font = host ? host->font() : QApplication::font();
    if (auto* mw = qobject_cast<QMainWindow*>(host); mw && mw->centralWidget())
        origin = mw->centralWidget()->geometry().topLeft();
    else if (!host && QGuiApplication::primaryScreen())
        origin = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    const QFontMetrics fm(font);
    label->move(origin + QPoint(30 * fm.averageCharWidth(), 12 * fm.height()));
    label->show();
    label->raise();
    return label;
}

void dismissOnNextAction() { QCoreApplication::instance()->installEventFilter(dismissFilter()); }

void holdUntilAction() {
    if (QCoreApplication::closingDown() || rt::terminationRequested())
        return;
    QEventLoop loop;
    HoldFilter filter(&loop);
    QCoreApplication::instance()->installEventFilter(&filter);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&filter);
}

MsgboxAnswerer* g_answerer = nullptr;

}  // namespace

namespace {

// The question of the record tool bar's delete.
const Kind kDeleteQuestion{'Y', QMessageBox::Question, u"訊息視窗", {IdYes, IdNo}};
const Kind kExclamation{'!', QMessageBox::Warning, u"訊息視窗", {IdOk}};
const Kind kFieldStop{'W', QMessageBox::Critical, u"訊息視窗", {IdOk}};

// msgbox() of `text`; `own` in place of the kind its letter names, with `defaultCode` the default button.
int ask(const QString& text, const Kind* own, int defaultCode) {
    const QChar kind = text.isEmpty() ? QChar() : text.at(0).toUpper();
    qsizetype from = 1, to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    const QString shown = text.mid(from, to - from);

    int answer = IdNone;
    MsgboxAnswerer* answerer = MsgboxAnswerer::current();
    if (const Kind* k = own ? own : boxKind(kind)) {
        // A box a running script caused counts as the script's; the user may stop it instead.
        if (!script::scriptMessage()) return nchoice = IdNone;
        const script::HostCall waiting;  // waiting for the user is not the script's time
        const QString title = txt(k->title);  // in English every title is "Message window"
        const rt::FocusReturn back;  // where the user was when the message came
        if (answerer)
            answer = answerer->answer({kind, title, shown, k->buttons});
        else
            answer = rt::terminationRequested() ? harmlessAnswer(k->buttons)
                                                : showBox(*k, title, shown, defaultCode ? defaultCode : k->buttons.first());
    } else if (kind == u'D' || kind == u'C') {
        if (answerer)
            answerer->answer({kind, QString(), shown, {}});
        if (showWait(shown)) {
            if (kind == u'C')
                dismissOnNextAction();
            else if (!answerer)
                holdUntilAction();
        }
    }
    nchoice = answer;
    return answer;
}

}  // namespace

int msgbox(const QString& text) { return ask(text, nullptr, 0); }

int askDelete(const QString& text) { return ask(text, &kDeleteQuestion, IdNo); }

int exclamationBox(const QString& text) { return ask(QStringLiteral("!") + text, &kExclamation, IdOk); }

int fieldStopBox(const QString& text) { return ask(QStringLiteral("W") + text, &kFieldStop, IdOk); }

QLabel* waitWindow() { return g_wait && g_wait->isVisible() ? g_wait.data() : nullptr; }

void clearWaitWindow() {
    stopDismiss();
    if (g_wait) {
        g_wait->hide();
        g_wait->deleteLater();
        g_wait = nullptr;
    }
}

// No sound module is linked, so the file is not played: the system bell
// stands in for it (as it would for a missing file), and the call returns at once.
void bellbox(const QString& file) {
    Q_UNUSED(file);
    if (haveWidgets())
        QApplication::beep();
}

// ---- answerer ----

MsgboxAnswerer::MsgboxAnswerer() : previous_(g_answerer) { g_answerer = this; }

MsgboxAnswerer::MsgboxAnswerer(std::initializer_list<int> answers) : MsgboxAnswerer() { queue(answers); }

MsgboxAnswerer::~MsgboxAnswerer() {
    if (g_answerer == this) {
        g_answerer = previous_;
        return;
    }
    for (MsgboxAnswerer* a = g_answerer; a; a = a->previous_)
        if (a->previous_ == this) {
            a->previous_ = previous_;
            break;
        }
}

MsgboxAnswerer* MsgboxAnswerer::current() { return g_answerer; }

void MsgboxAnswerer::queue(int answer) { answers_.push_back(answer); }

void MsgboxAnswerer::queue(std::initializer_list<int> answers) {
    for (int a : answers)
        answers_.push_back(a);
}

QStringList MsgboxAnswerer::texts() const {
    QStringList list;
    for (const MsgboxRecord& r : messages_)
        list << r.text;
    return list;
}

int MsgboxAnswerer::answer(MsgboxRecord record) {
    int a = IdNone;
    if (!record.buttons.isEmpty()) {
        a = record.buttons.first();
        if (!answers_.empty()) {
            const int queued = answers_.front();
            answers_.pop_front();
            if (record.buttons.contains(queued))
                a = queued;
            else
                qWarning("msgbox answerer: %d is no button of \"%c%s\"", queued, record.kind.toLatin1(),
                         qUtf8Printable(record.text));
        }
    }
    record.answer = a;
    messages_.append(record);
    if (onAnswer) onAnswer(messages_.back());
    return a;
}

}  // namespace zq
