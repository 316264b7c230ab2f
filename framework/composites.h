#pragma once
// The composite classes of the class library that no window of this system
// places: paired and tripled text boxes `dbgetkey` and `db3getkey`, paired
// grid lookup fields `dbfgetkey`, the date row `dbwgetkey`, the slider with
// its value `getslider`, the picture chooser `getphoto` and the lending
// tile `gobj`. They are made of the framework's own controls.
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"

class QSlider;

namespace zq::fw {

// Text boxes stextbox1 … stextbox<n>, each after a label "說明" (label1 …).
class LabelledBoxes : public QWidget {
    Q_OBJECT
public:
    Stextbox* box(int n) const { return m_boxes.value(n - 1); }
    QLabel* label(int n) const { return m_labels.value(n - 1); }

protected:
    LabelledBoxes(QWidget* parent, const QString& name, int count);

private:
    QList<Stextbox*> m_boxes;
    QList<QLabel*> m_labels;
};

class Dbgetkey : public LabelledBoxes {
    Q_OBJECT
public:
    explicit Dbgetkey(QWidget* parent = nullptr) : LabelledBoxes(parent, QStringLiteral("dbgetkey"), 2) {}
};

class Db3getkey : public LabelledBoxes {
    Q_OBJECT
public:
    explicit Db3getkey(QWidget* parent = nullptr) : LabelledBoxes(parent, QStringLiteral("db3getkey"), 3) {}
};

// Two grid lookup fields bgetkey1 and bgetkey2, each after a label "說明".
class Dbfgetkey : public QWidget {
    Q_OBJECT
public:
    explicit Dbfgetkey(QWidget* parent = nullptr);
    Bgetkey* field(int n) const { return m_fields.value(n - 1); }
    QLabel* label(int n) const { return m_labels.value(n - 1); }

private:
    QList<Bgetkey*> m_fields;
    QList<QLabel*> m_labels;
};

// Seven date boxes text1 … text7 that take only whole dates (the third
// hidden), four buttons command1 … command4 without caption and a label.
class Dbwgetkey : public QWidget {
    Q_OBJECT
public:
    explicit Dbwgetkey(QWidget* parent = nullptr);
    Stextbox* date(int n) const { return m_dates.value(n - 1); }
    Scmdbtn* button(int n) const { return m_buttons.value(n - 1); }
    QLabel* label1() const { return m_label; }

private:
    QList<Stextbox*> m_dates;
    QList<Scmdbtn*> m_buttons;
    QLabel* m_label;
};

// A slider and the labelled field "目前刻度": in modes 1 and 3 every move of
// the slider puts its value into the field.
class Getslider : public QWidget {
    Q_OBJECT
public:
    explicit Getslider(QWidget* parent = nullptr);
    QSlider* slider1() const { return m_slider; }
    Getkey* getkey1() const { return m_field; }

private:
    QSlider* m_slider;
    Getkey* m_field;
};

// The picture chooser: the picture of a text column of the current row
// (pphofield, of the cursor the chooser is bound to) shown in `photokey`, with
// "新增" (store a BMP file's picture in the column), "修改" (open the picture
// in the desktop's program for it) and "放大" (no action), usable in modes 1
// and 3 once the chooser has the focus, and the label "照片處理". The
// column keeps the picture file's bytes, base64-encoded.
class Getphoto : public QWidget {
    Q_OBJECT
public:
    explicit Getphoto(QWidget* parent = nullptr);

    // The window names both once the chooser is bound.
    QString pphofield;
    QString pphobjname;

    // The cursor of the window's session whose current row holds the picture.
    void bind(const QString& alias) { m_alias = alias.trimmed().toLower(); }
    const QString& boundAlias() const { return m_alias; }

    QLabel* photokey() const { return m_photo; }
    Scmdbtn* addButton() const { return m_add; }
    Scmdbtn* editButton() const { return m_edit; }
    Scmdbtn* zoomButton() const { return m_zoom; }

    // 新增 with the file chosen: false (and a message) when it is no picture
    // or the window has no current row with that column.
    bool takePicture(const QString& file);
    // The picture the column of the current row holds; null when none.
    QImage storedPicture() const;
    // 修改: the picture of the control pphobjname, written to a file of the
    // temporary folder and opened in the desktop's program; false when there
    // is none or it cannot be opened.
    bool editPicture();
    // Shows the current row's picture again.
    void refreshPicture();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void pick();
    void enableButtons();
    db::Cursor* cursor() const;

    QLabel* m_photo;
    Scmdbtn *m_add, *m_edit, *m_zoom;
    QPointer<StdForms> m_window;
    QString m_alias;
};

// The lending tile of one goods item: code, name, member (code/name) and
// due date in four disabled boxes, in the back colour prgb. A click on a
// free tile (pgstatus true) opens the lending window `borrowadd`, on a lent
// one the return window `retboradd`; each gets the goods code, the member
// code (the return also the lending document) and this tile in a
// LendingRequest, and turns the tile's pflag (a copy of pgstatus taken before it
// opens) to report a completed lending (false) or return (true).
class Gobj;
// What the lending and return windows are opened with.
struct LendingRequest {
    QString goodno = {}, ctmno = {}, tradeno = {};
    QPointer<Gobj> tile = {};
};

class Gobj : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool pflag MEMBER pflag)
public:
    explicit Gobj(QWidget* parent = nullptr);

    QString pgoodno, pgoodname, pctmno, pctmname, ptradeno, pbedate;
    QString prgb = QStringLiteral("255,255,255");
    bool pgstatus = false;  // free: nobody has the goods
    bool pshow = false;
    bool pflag = false;

    Stextbox* box(int n) const { return m_boxes.value(n - 1); }  // 1 code, 2 name, 3 member, 4 due date
    QLabel* label(int n) const { return m_labels.value(n - 1); }
    QWidget* shape1() const { return m_area; }

    // Shows the properties: which rows, the colour and whether it is opaque.
    void refreshTile();
    // The click on the tile.
    void clickTile();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void readLending();

    QList<Stextbox*> m_boxes;
    QList<QLabel*> m_labels;
    QWidget* m_area;
};

}  // namespace zq::fw
