#pragma once
// The simple controls: label `slabel`, button `scmdbtn`, combo box `combo`,
// check box `chkbox`, option group `opkey`, spinner `spin`, page frame
// `stdpage`, list box `lbox`, the mail button `msmail` and the web link.
// The input controls among them follow the window's mode and carry the
// framework's function keys.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <functional>

#include "framework/fields.h"

class QBoxLayout;
class QButtonGroup;
class QRadioButton;

namespace zq::fw {

// Keeps a control in step with its window's mode: while the mode does not
// allow input (modes other than 1 and 3) the control takes neither the focus
// nor mouse, key or wheel input. `onMode` runs after every mode change.
class EntryGate : public QObject {
    Q_OBJECT

public:
    explicit EntryGate(QWidget* control, std::function<void()> onMode = {});
    // A part of the control that takes input of its own (the text of a spinner).
    void watch(QWidget* part);
    bool allowed() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void follow();
    void apply();

    QWidget* m_control;
    std::function<void()> m_onMode;
    QPointer<StdForms> m_window;
    QMetaObject::Connection m_link;
    Qt::FocusPolicy m_policy;
};

class Slabel : public QLabel {
    Q_OBJECT

public:
    explicit Slabel(QWidget* parent = nullptr);
    explicit Slabel(const QString& caption, QWidget* parent = nullptr);
};

class Scmdbtn : public QPushButton {
    Q_OBJECT

public:
    explicit Scmdbtn(QWidget* parent = nullptr);
    explicit Scmdbtn(const QString& caption, QWidget* parent = nullptr);
};

// Gives a button the system picture `name` (runtime/icons). A button
// without a caption of its own (none, or the class's "Command1") shows only
// the picture, and says what it does in text when the theme has no icon for
// it; its tool tip, when it has none, is that text.
void setPicture(QAbstractButton* button, const QString& name);

// Makes the captions of a column of rows each as wide as the widest, so
// that the fields after them line up.
void alignCaptions(const QList<QWidget*>& captions);

// A button `name` showing only the system picture `picture`, never the
// dialog's default button.
Scmdbtn* pictureButton(QWidget* parent, const QString& name, const QString& picture);

// A dialog's OK button (picture zqsure.bmp) and its quit button, both
// showing only their pictures: at the end of `row`, or side by side in a row
// of their own added to `layout`.
struct OkQuit {
    Scmdbtn *ok, *quit;
};
OkQuit addOkQuit(QWidget* parent, QBoxLayout* row, const QString& okName = QStringLiteral("command1"),
                 const QString& quitName = QStringLiteral("command2"),
                 const QString& quitPicture = QStringLiteral("zqquit.bmp"));
OkQuit okQuitButtons(QWidget* parent, QBoxLayout* layout, const QString& okName, const QString& quitName,
                     const QString& quitPicture = QStringLiteral("zqquit.bmp"));

// A combo box; its value is the chosen item's data when the items carry
// data, else its text.
class Combo : public QComboBox, public BoundControl {
    Q_OBJECT

public:
    explicit Combo(QWidget* parent = nullptr);
    QVariant value() const;
    // Chooses the item of that data or text (an editable box shows other text as typed).
    void setValue(const QVariant& value);
    void refresh() override;
    // The list as rows of texts: the first of each row is the item (the
    // value, shown in the box), the others show beside it in the drop-down,
    // which is as wide as its rows.
    void setRows(const QList<QStringList>& rows);

protected:
    void showPopup() override;

    const QWidget* boundWidget() const override { return this; }
    void bindingChanged() override { refresh(); }
    void showEvent(QShowEvent* e) override;

private:
    void showValue(const QVariant& value);  // chooses the item without writing back
    void userChanged();
    EntryGate* m_gate;
    bool m_displaying = false;
};

// A check box, caption "說明", unticked; bound to a logical column (or a
// number, 1 ticked and 0 not).
class Chkbox : public QCheckBox, public BoundControl {
    Q_OBJECT

public:
    explicit Chkbox(QWidget* parent = nullptr);
    void refresh() override;

protected:
    const QWidget* boundWidget() const override { return this; }
    void bindingChanged() override { refresh(); }
    void showEvent(QShowEvent* e) override;

private:
    EntryGate* m_gate;
};

// An option group: buttons "Option1" and "Option2", the first selected; its
// value is the number of the selected button (1, 2 …, 0 for none). Only its
// first two buttons carry the function keys.
//
// Bound to a column, option n is stored as n - 1 + firstValue: n itself by
// default, the digit n - 1 with firstValue 0 (as the settings windows store
// their options). A stored number shows its option, or none when it names
// no option (a new row's 0); a blank or non-digit text shows option 1.
// Showing never writes: the stored value stays until the user picks.
class Opkey : public QWidget, public BoundControl {
    Q_OBJECT

public:
    explicit Opkey(QWidget* parent = nullptr);
    // Replaces the buttons by one per caption (objectNames option1, option2 …).
    void setOptions(const QStringList& captions);
    // Lays the buttons out in rows of `columns`, left to right (one column
    // when it is below 2).
    void setColumns(int columns);
    QList<QRadioButton*> buttons() const { return m_buttons; }
    QButtonGroup* group() const { return m_group; }
    int value() const;
    // Selects option `number` and stores it when bound; a number that
    // names no option selects none and stores nothing.
    void setValue(int number);
    void refresh() override;

    int firstValue = 1;  // the stored value of option 1
    // The option a stored value shows: 0 for none.
    int optionOf(const QVariant& stored) const;

signals:
    void valueChanged(int number);

protected:
    const QWidget* boundWidget() const override { return this; }
    void bindingChanged() override { refresh(); }
    void showEvent(QShowEvent* e) override;

private:
    void select(int number);  // shows an option without storing it
    void store(int number);
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
    EntryGate* m_gate;
    bool m_displaying = false;
    int m_columns = 1;
};

// A spinner over a number column: its decimals and range follow the column.
class Spin : public QDoubleSpinBox, public BoundControl {
    Q_OBJECT

public:
    explicit Spin(QWidget* parent = nullptr);
    Decimal number() const;
    void refresh() override;
    // A range set here wins over the bound column's.
    void setRange(double min, double max);

protected:
    const QWidget* boundWidget() const override { return this; }
    void bindingChanged() override;
    void showEvent(QShowEvent* e) override;

private:
    void userChanged();
    void applyField();
    EntryGate* m_gate;
    bool m_displaying = false;
    bool m_ownRange = false;
};

// A page frame: pages "Page1" and "Page2" (objectNames page1, page2), each
// in the window colour _xformrgb; the first two pages show their bound
// controls again each time they are activated.
class Stdpage : public QTabWidget {
    Q_OBJECT

public:
    explicit Stdpage(QWidget* parent = nullptr);
    // Adds a page named page<n> with the caption.
    QWidget* addPage(const QString& caption);

protected:
    void tabInserted(int index) override;
};

// The window colour: _xformrgb, red + 256 green + 65536 blue.
QColor windowColour();

// A list box with the edit menu on right-click.
class Lbox : public QListWidget {
    Q_OBJECT

public:
    explicit Lbox(QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
};

// The mail button: a click opens a new message in the mail client with the
// recipient and subject trimmed, the text as it is and the file of
// pmailattach, then says "傳送完成!". A failure shows the mail client's
// reason and ends the click.
class Msmail : public QWidget {
    Q_OBJECT

public:
    explicit Msmail(QWidget* parent = nullptr);
    Scmdbtn* scmdbtn1() const { return m_button; }
    // The click; true when the message was handed to the mail client.
    virtual bool send();

    QString pmailaddr, pmaisub, pmailtext, pmailattach;

private:
    Scmdbtn* m_button;
};

// A web link: shows its caption as a link and opens the address in the
// desktop's browser (or mail program for mailto:) when clicked.
class Weblink : public QLabel {
    Q_OBJECT

public:
    explicit Weblink(QWidget* parent = nullptr);
    void setLink(const QString& caption, const QString& url);
    const QString& url() const { return m_url; }
    // Opens the address; false (and linkFailed) when it cannot be opened.
    bool open();

signals:
    void linkFailed(const QString& reason);

private:
    QString m_url;
};

}  // namespace zq::fw
