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
// window's caption and name, and closes when the window closes (release).
QDialog* asModal(StdForms* window);

// Opens the window `name` of the factory modally with `args`, over
// `caller`'s window and active, and waits until it closes. A window of its own (a modal window's dialog) stands over
// `caller`'s window, active. The answer is the window's answer (StdForms::answer) as it stood
// when it closed; NotOpened when no window of that name could be opened.
// While it runs, callerSession() is the session of `caller`'s window. The
// window takes the rights text of `caller`'s window (RightsOwnerScope).
WindowAnswer callWindow(const QString& name, const QVariantList& args, QWidget* caller = nullptr);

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

// The phrase list: opened with (text, top, left), it lists the rows of the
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

// The calendar: opened with (current value), it shows that date (today when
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

// The picture window: opened with (path, top, left, kind), it shows the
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

// Registers lookphrase, zqcalendar and showphoto with the window factory.
void registerLookupWindows();

}  // namespace zq::fw
