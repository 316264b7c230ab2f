/*
 * Runs windows from the factory as modal calls that wait for an answer, and defines three such
 * windows: a phrase list, a date picker and a picture viewer. callWindow() pushes its caller on a
 * stack, opens the window and waits in a local event loop; the window can reach its caller's
 * tables through that stack. AnswerWatch copies the window's answer as the frame hides, so the
 * answer has to be set before release(). ModalHost is the dialog around such a window and ties the
 * closing of the two together.
 */
#include "framework/lookups.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QHeaderView>
#include <QVBoxLayout>

#include "framework/fields.h"
#include "platform/files/regular.h"
#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/state.h"

namespace zq::fw {

// ---- Modal windows ----

namespace {

// The dialog around a modal window of the base: closes with it.
class ModalHost : public QDialog {
public:
    explicit ModalHost(StdForms* window) : m_window(window) {
        setObjectName(window->objectName());
        setWindowTitle(window->windowTitle());
        // The window's own frame buttons but the minimise button (a dialog
        // held over its owner: the window manager would take the owner with
        // it), and no close box.
        setWindowFlags(Qt::Dialog | frameButtons(false, window->pmaxbutton));
        // The size the window gave itself.
        const QSize own = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        window->setParent(this);
        l->addWidget(window);
        window->installEventFilter(this);
        if (own.isValid()) resize(own);
        // A window that asked for modality blocks from its first showing.
        if (window->windowModality() != Qt::NonModal) setWindowModality(window->windowModality());
    }

protected:
    // The first opening takes the window's own size, else its whole size
    // hint (a dialog's first size stops at two thirds of the screen), and
    // widens it until each of its grids shows all its columns side by side,
    // within the main window.
    void showEvent(QShowEvent* e) override {
        // A dialog first shown maximised or full screen leaves m_sized false, so the sizing is
        // still to come when it is shown at normal size.
        if (!m_sized && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            m_sized = true;
            layout()->activate();
            int extra = 0;
            for (QTableView* grid : findChildren<QTableView*>())
                if (grid->isVisibleTo(this)) extra = std::max(extra, columnsWidth(grid) - grid->width());
            // The room is the main window's frame, or the screen's free area without one, less
            // this dialog's own frame, since resize() counts only the inside.
            QSize room = screen() ? screen()->availableGeometry().size() : size();
            if (auto* main = rt::MainWindow::instance()) room = main->frameGeometry().size();
            room -= frameGeometry().size() - size();
            const QSize want = sizeHint().expandedTo(size()).boundedTo(room);
            // With a width of 600 and a grid of 500 that needs 640, extra is 140 and the dialog
            // goes to 740, or to 700 if the room is only 700 (the size hint being no wider). It
            // only grows here: the max() calls below keep the present width and height as the
            // least.
            const int wide = std::min(std::max(width() + extra, want.width()), room.width());
            if (wide > width() || want.height() > height())
                resize(std::max(wide, width()), std::max(want.height(), height()));
        }
        QDialog::showEvent(e);
    }
    // Watches the held window. A hide the dialog itself caused comes with m_closing set and is let
    // through, or close() would be entered again from within closeWindowFirst(). Spontaneous
    // hides, which come from the window system, do not close the dialog either.
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The window closed itself (its own exit button): the dialog goes at
        // once, before anything can open over it.
        if (watched == m_window && e->type() == QEvent::Hide && isVisible() && !e->spontaneous() && !m_closing)
            close();
        if (watched == m_window && e->type() == QEvent::WindowTitleChange) setWindowTitle(m_window->windowTitle());
        return QDialog::eventFilter(watched, e);
    }
    // QDialog::closeEvent() rejects the dialog, which comes back through done(); by then the
    // window is hidden, so closeWindowFirst() returns true without asking it twice.
    void closeEvent(QCloseEvent* e) override {
        if (!closeWindowFirst()) {
            e->ignore();
            return;
        }
        QDialog::closeEvent(e);
    }
    // accept(), reject() and Escape arrive here without a close event, so the window has to be
    // asked here as well; on a refusal the dialog stays open.
    void done(int r) override {
        if (closeWindowFirst()) QDialog::done(r);
    }

    // The window hears of its closing first and may refuse it.
    bool closeWindowFirst() {
        if (!m_window || !m_window->isVisible()) return true;
        m_closing = true;
        const bool closed = m_window->close();
        m_closing = false;
        return closed;
    }

private:
    // The width grid `g` takes with all its shown columns in sight.
    static int columnsWidth(const QTableView* g) {
        int columns = 0;
        const QHeaderView* h = g->horizontalHeader();
        for (int i = 0; i < h->count(); ++i)
            if (!h->isSectionHidden(i)) columns += h->sectionSize(i);
        const QHeaderView* v = g->verticalHeader();
        // A header with a fixed width has equal minimum and maximum, so that width wins over the
        // hint: with 30 fixed and a hint of 45, min(max(30, 45), 30) is 30.
        const int header =
            v->isVisibleTo(g) ? std::min(std::max(v->minimumWidth(), v->sizeHint().width()), v->maximumWidth()) : 0;
        const int bar = g->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                            ? 0
                            : g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
        // A pixel to spare: an exact fit still shows a horizontal scroll bar.
        return columns + header + bar + 2 * g->frameWidth() + 1;
    }

    QPointer<StdForms> m_window;
    bool m_closing = false;
    bool m_sized = false;  // sized at its first opening
};

// Takes the answer when the frame hides and ends the wait.
class AnswerWatch : public QObject {
public:
    AnswerWatch(QEventLoop* loop, StdForms* window, WindowAnswer* answer)
        : m_loop(loop), m_window(window), m_answer(answer) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) {
            if (m_window) *m_answer = m_window->answer();
            m_loop->quit();
        }
        return false;
    }

private:
    QEventLoop* m_loop;
    QPointer<StdForms> m_window;
    WindowAnswer* m_answer;
};

// The window of each callWindow still running and its open tables, innermost last.
struct Caller {
    db::DataSession* session;
    QPointer<StdForms> window;
};

// A stack, since a called window may call another: callWindow() appends on entry, and its scope
// guard takes the last entry off on any way out.
QList<Caller>& callers() {
    static QList<Caller> list;
    return list;
}

// The widget whose move places the window: its MDI frame, else its top-level window. A window
// embedded in the main window is its own frame, or placing it would move the whole main window.
QWidget* frameOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    QWidget* top = window->window();
    if (top == rt::MainWindow::instance()) return window;
    return top;
}

}  // namespace

// A date passes straight through; text is tried as yyyy-MM-dd first and only then by
// rt::parseDate(). Empty text gives an invalid date, which the calendar replaces with a start date
// of its own.
QDate dateArgument(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QDate>()) return v.toDate();
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return {};
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) d = rt::parseDate(t);
    return d;
}

QDialog* asModal(StdForms* window) { return new ModalHost(window); }

QWidget* asModalWhenAsked(StdForms* window) {
    return window->windowModality() != Qt::NonModal ? static_cast<QWidget*>(asModal(window)) : window;
}

db::DataSession* callerSession() { return callers().isEmpty() ? nullptr : callers().last().session; }

StdForms* callerWindow() { return callers().isEmpty() ? nullptr : callers().last().window.data(); }

// The alias comes from the program's shared state, so a caller has to set cTfile before the call:
// Lookphrase reads it in its constructor.
db::Cursor* callerRows() {
    db::DataSession* s = callerSession();
    const QString alias = rt::state().cTfile.trimmed().toLower();
    return s && !alias.isEmpty() ? s->cursor(alias) : nullptr;
}

WindowAnswer callWindow(const QString& name, std::any request, QWidget* caller) {
    // Pushed before the window is opened, because a constructor may already ask for its caller, as
    // Lookphrase does through callerRows(). A call without a caller pushes nulls, which hide any
    // outer caller.
    callers().append({caller ? sessionOf(caller) : nullptr, caller ? formsetOf(caller) : nullptr});
    auto pop = qScopeGuard([] { callers().removeLast(); });
    // A window answered in its own loop gives the keys back to where the user was.
    rt::FocusReturn back;

    QWidget* w = nullptr;
    {
        const RightsOwnerScope owner(caller);
        w = rt::openWindow(name, 0, 0, std::move(request), caller, true);
    }
    if (!w) {
        back.dismiss();
        return {};
    }
    QPointer<StdForms> form = qobject_cast<StdForms*>(w);
    if (!form) form = w->findChild<StdForms*>();
    QWidget* frame = w;
    if (!w->isWindow())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) frame = sub;
    QPointer<QWidget> alive(frame);
    // A window that is no window of the base answers an empty text.
    WindowAnswer answer = form ? form->answer() : WindowAnswer{WindowAnswer::Picked, QString(), {}};
    if (frame->isWindow() && frame->isVisible()) {
        frame->raise();
        frame->activateWindow();
    }
    // A window that closed while opening, or was not shown, would send no further hide, and the
    // loop would have nothing to end it; so its answer is returned at once.
    if (!alive || !frame->isVisible()) {
        back.dismiss();
        return form ? form->answer() : answer;
    }

    QEventLoop loop;
    AnswerWatch watch(&loop, form, &answer);
    frame->installEventFilter(&watch);
    // A frame destroyed with no hide seen by the watch also ends the wait; the answer is then the
    // one read before the loop.
    QObject::connect(frame, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    if (alive) frame->removeEventFilter(&watch);
    return answer;
}

void placeAtCells(QWidget* window, int row, int col) {
    if (!window) return;
    QWidget* frame = frameOf(window);
    // With a font 8 pixels wide and 16 high, row 5 and column 20 give an offset of 160 across and
    // 80 down.
    const QFontMetrics fm(window->font());
    const QPoint offset(col * fm.averageCharWidth(), row * fm.height());
    if (!frame->isWindow()) {
        frame->move(offset);
        return;
    }
    QPoint origin;
    if (auto* main = rt::MainWindow::instance())
        origin = main->geometry().topLeft();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        origin = s->availableGeometry().topLeft();
    frame->move(origin + offset);
}

// ---- lookphrase ----

Lookphrase::Lookphrase(const rt::WindowArgs& args)
    : PickWindow(QStringLiteral("lookphrase"), QStringLiteral("片語選擇視窗"), args) {
    db::Cursor* rows = callerRows();
    if (!rows) return;
    // The phrase at its field's full width.
    const int text = rows->columnIndex(QStringLiteral("phrasename"));
    QList<GridColumn> cols{{QStringLiteral("phrasename"), QStringLiteral("片  語  內  容"),
                            text >= 0 ? rows->columns()[text].def.width : 0}};
    if (rows->has(QStringLiteral("phraseno")))
        cols << GridColumn{QStringLiteral("phraseno"), QStringLiteral("代號"), 0};
    showgrid1()->setSource(*rows, cols);
    // Wide enough for both columns, beside the row numbers and the scroll bar.
    QTableView* g = showgrid1()->grid1();
    const int columns = g->horizontalHeader()->length() + g->verticalHeader()->sizeHint().width() +
                        g->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * g->frameWidth();
    // Measured after setSource(), which sets the column widths. A sum of 600 pixels makes the
    // window 640 wide; at 480 or less it stays at 520. The size set here is the one ModalHost
    // takes as the window's own.
    resize(std::max(520, columns + 40), 360);
}

void Lookphrase::closeEvent(QCloseEvent* e) {
    // The rows belong to the caller, who closes them after the answer.
    showgrid1()->clearSource();
    PickWindow::closeEvent(e);
}

// ---- zqcalendar ----

Zqcalendar::Zqcalendar(const rt::WindowArgs& args) : StdForms(QStringLiteral("zqcalendar")) {
    setWindowTitle(QStringLiteral("萬年曆"));
    pminbutton = false;  // a maximise button and no minimise button
    QDate d = args.as<CalendarRequest>().date;
    if (!d.isValid()) d = rt::state()._xtoday.isValid() ? rt::state()._xtoday : QDate::currentDate();
    m_date = new QDateEdit(form());
    m_date->setObjectName(QStringLiteral("dateedit"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(rt::dateFormat());
    m_date->setDate(d);
    // The answer follows the date shown from the start, so the close box needs no code of its own;
    // Cancel and Escape replace it with a cancelled one.
    answerPicked(d.toString(Qt::ISODate));
    connect(m_date, &QDateEdit::dateChanged, this,
            [this](const QDate& now) { answerPicked(now.toString(Qt::ISODate)); });

    auto* ok = new QPushButton(txt(u"確定"), form());
    ok->setObjectName(QStringLiteral("okbtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(txt(u"取消"), form());
    cancel->setObjectName(QStringLiteral("cancelbtn"));
    connect(ok, &QPushButton::clicked, this, [this] {
        answerPicked(m_date->date().toString(Qt::ISODate));
        release();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        answerCancelled(QString());
        release();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    QLayout* l = form()->layout();
    auto* box = l ? qobject_cast<QBoxLayout*>(l) : new QVBoxLayout(form());
    if (!box) {
        box = new QVBoxLayout;
        l->addItem(box);
    }
    box->addWidget(m_date);
    box->addLayout(buttons);
    initialize(args);
    setPcondflag(ModeEdit);
}

// Escape has to cancel expressly, because a plain close keeps the picked date as the answer. The
// answer is set before release(), since callWindow() reads it when the frame hides.
void Zqcalendar::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        answerCancelled(QString());
        release();
        return;
    }
    StdForms::keyPressEvent(e);
}

void Zqcalendar::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    m_date->setFocus(Qt::OtherFocusReason);
}

// ---- showphoto ----

Showphoto::Showphoto(const rt::WindowArgs& args) : StdForms(QStringLiteral("showphoto")) {
    setWindowTitle(QStringLiteral("圖形檔顯示"));
    const auto request = args.as<PhotoRequest>();
    m_path = request.path.trimmed();
    m_top = request.top;
    m_left = request.left;
    m_kind = request.kind;
    // Until OK or quit is pressed the answer is the path given; a file chosen meanwhile changes
    // only what is shown.
    answerPicked(m_path);

    m_photo = new QLabel;
    m_photo->setObjectName(QStringLiteral("photo"));
    m_photo->setAlignment(Qt::AlignCenter);
    // An explicit minimum outranks the size of the picture the label holds, so a window fitted to
    // a large picture can still be made smaller.
    m_photo->setMinimumSize(160, 120);
    m_pathLabel = new QLabel(form());
    m_pathLabel->setObjectName(QStringLiteral("pathlabel"));

    auto* choose = new QPushButton(txt(u"選擇"), form());
    choose->setObjectName(QStringLiteral("choosebtn"));
    auto* ok = new QPushButton(txt(u"確定"), form());
    ok->setObjectName(QStringLiteral("okbtn"));
    auto* quit = new QPushButton(txt(u"放棄"), form());
    quit->setObjectName(QStringLiteral("quitbtn"));
    connect(choose, &QPushButton::clicked, this, [this] { this->choose(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        answerPicked(m_path);
        release();
    });
    connect(quit, &QPushButton::clicked, this, [this] {
        answerCancelled();
        release();
    });

    QLayout* l = form()->layout();
    auto* box = l ? qobject_cast<QBoxLayout*>(l) : new QVBoxLayout(form());
    if (!box) {
        box = new QVBoxLayout;
        l->addItem(box);
    }
    if (m_kind == 1) {
        box->addWidget(m_photo, 1);
    } else {
        auto* scroll = new QScrollArea(form());
        scroll->setObjectName(QStringLiteral("photoarea"));
        scroll->setWidget(m_photo);
        scroll->setWidgetResizable(false);
        box->addWidget(scroll, 1);
    }
    box->addWidget(m_pathLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    box->addLayout(buttons);
    resize(480, 400);

    if (!m_path.isEmpty()) showPicture(m_path);
    initialize(args);
    setPcondflag(ModeEdit);
}

bool Showphoto::showPicture(const QString& path) {
    // The path is kept even when the picture cannot be read, so OK answers it all the same.
    m_path = path;
    m_pathLabel->setText(path);
    QString why;
    m_image = files::readPicture(path, &why);
    if (!why.isEmpty()) msgbox(u'W' + why);
    if (m_image.isNull()) {
        m_photo->clear();
        return false;
    }
    fit();
    return true;
}

// Scales from m_image, which stays at full size, so repeated resizing loses no detail. A picture
// of 800 by 600 in a label of 400 by 400 becomes 400 by 300. Other kinds keep their size, and
// adjustSize() makes the label match, so the scroll area knows its extent.
void Showphoto::fit() {
    if (m_image.isNull()) return;
    if (m_kind == 1) {
        m_photo->setPixmap(QPixmap::fromImage(
            m_image.scaled(m_photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        m_photo->setPixmap(QPixmap::fromImage(m_image));
        m_photo->adjustSize();
    }
}

void Showphoto::choose() {
    const QString start = m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("請選一張圖形檔:"), start,
                                                      QStringLiteral("BMP / JPEG (*.bmp *.jpg *.jpeg)"));
    if (!file.isEmpty()) showPicture(file);
}

void Showphoto::resizeEvent(QResizeEvent* e) {
    StdForms::resizeEvent(e);
    if (m_kind == 1) fit();
}

void Showphoto::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    // Placed at the first showing only, so a later one leaves the window where the user moved it.
    if (m_placed) return;
    m_placed = true;
    placeAtCells(this, m_top, m_left);
}

QDate calendarDate(const WindowAnswer& answer) { return answer.picked() ? dateArgument(answer.value) : QDate(); }

// A value that is no date becomes an invalid date in the request and so opens the calendar on
// today.
QDate calendarPick(const QVariant& shown, QWidget* caller) {
    return calendarDate(callWindow(QStringLiteral("zqcalendar"), CalendarRequest{dateArgument(shown)}, caller));
}

// ---- Registration ----

void registerLookupWindows() {
    rt::registerWindow(QStringLiteral("lookphrase"),
                       [](const rt::WindowArgs& a) -> QWidget* { return asModal(new Lookphrase(a)); });
    rt::registerWindow(QStringLiteral("zqcalendar"),
                       [](const rt::WindowArgs& a) -> QWidget* { return asModal(new Zqcalendar(a)); });
    rt::registerWindow(QStringLiteral("showphoto"),
                       [](const rt::WindowArgs& a) -> QWidget* { return asModal(new Showphoto(a)); });
}

}  // namespace zq::fw
