#pragma once
// Modal windows that answer a value, and the default lookup windows of the
// input fields: the phrase list `lookphrase`, the calendar `zqcalendar` and
// the picture window `showphoto`.
#include <QDate>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QVariantList>

#include "framework/pickgrid.h"
#include "framework/stdforms.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace zq::fw {

// A modal window: the dialog that holds a window of the base, so that the
// window factory shows it over the main window. The dialog takes the
// window's caption, name and modality, and closes with the window (release).
QDialog* asModal(StdForms* window);
// The window in a dialog of its own when it asked for modality as it was
// made (a window opened modal only when handed a code), else itself.
QWidget* asModalWhenAsked(StdForms* window);

// Opens the window `name` of the factory modally with `args`, over
// `caller`'s window and active, and waits until it closes. A window of its own (a modal window's dialog) stands over
// `caller`'s window, active. The answer is the window's answer (StdForms::answer) as it stood
// when it closed; NotOpened when no window of that name could be opened.
// While it runs, callerSession() is the session of `caller`'s window. The
// window takes the rights text of `caller`'s window (RightsOwnerScope).
WindowAnswer callWindow(const QString& name, std::any request, QWidget* caller = nullptr);

// callWindow for a pick: what the window picked, as T (WindowAnswer::as);
// nothing when it was cancelled or could not be opened.
template <class T>
std::optional<T> pick(const QString& name, std::any request, QWidget* caller = nullptr) {
    return callWindow(name, std::move(request), caller).as<T>();
}

// The request of the calendar: the date it shows first (today when none).
struct CalendarRequest {
    QDate date = {};
};
// A date field's value as the calendar takes it: a date, or its text.
QDate dateArgument(const QVariant& value);

// The request of the picture window: the file, where it stands, and the
// kind of picture (1 by default).
struct PhotoRequest {
    QString path = {};
    int top = 0;
    int left = 0;
    int kind = 1;
};

// The session of the window that made the innermost callWindow still
// running (the open tables a modal window shares with its caller), or
// nullptr.
db::DataSession* callerSession();
// The window of that caller, or nullptr.
StdForms* callerWindow();
// The result set the caller handed the window it called: the cursor of the
// caller's session named by cTfile, or nullptr.
db::Cursor* callerRows();

// Moves a window's frame to (row, col) in character cells of its font,
// counted from the top left of the main window (of the screen without one).
void placeAtCells(QWidget* window, int row, int col);

// ---- lookphrase ----

// The phrase list: opened with a PickRequest, it lists the rows of the
// caller's result set (callerRows, `phrasename`) and answers the
// chosen phrase, is cancelled ("NOSHOW") by quit, or else answers the text
// it was given.
class Lookphrase : public PickWindow {
    Q_OBJECT

public:
    explicit Lookphrase(const rt::WindowArgs& args);

protected:
    void closeEvent(QCloseEvent* e) override;
};

// ---- zqcalendar ----

// The calendar: opened with a CalendarRequest, it shows that date (today when
// it is empty) in a date picker with a calendar pop-up. It answers the date
// shown as yyyy-MM-dd when closed by OK or its close box, and is cancelled
// (empty text) by Cancel or Escape.
class Zqcalendar : public StdForms {
    Q_OBJECT

public:
    explicit Zqcalendar(const rt::WindowArgs& args);
    QDateEdit* dateedit() const { return m_date; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QDateEdit* m_date;
};

// ---- showphoto ----

// The picture window: opened with a PhotoRequest, it shows the
// picture of the path (kind 1 fitted to the window, other kinds at their
// own size), lets the user choose another file, and answers the path shown
// on OK, is cancelled ("NOSHOW") by quit, or else answers the path it was
// given.
class Showphoto : public StdForms {
    Q_OBJECT

public:
    explicit Showphoto(const rt::WindowArgs& args);
    QLabel* photo() const { return m_photo; }
    QString path() const { return m_path; }
    // Shows the picture of `path`, read through QImageReader; false when it
    // cannot be read (the window then shows no picture).
    bool showPicture(const QString& path);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void choose();
    void fit();

    QLabel* m_photo;
    QLabel* m_pathLabel;
    QString m_path;
    QImage m_image;
    int m_kind = 1;
    int m_top = 0, m_left = 0;
    bool m_placed = false;
};

// The date a calendar picked; an invalid date when it was cancelled or
// answered no date.
QDate calendarDate(const WindowAnswer& answer);
// Calls the calendar on `shown` (a date or its text) for `caller`: the date
// picked, else an invalid date.
QDate calendarPick(const QVariant& shown, QWidget* caller);

// Registers lookphrase, zqcalendar and showphoto with the window factory.
void registerLookupWindows();

}  // namespace zq::fw
