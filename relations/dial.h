#pragma once
// The dial windows: the dial group `callout` "電話撥號群組視窗" over the
// numbers its caller listed, and the dialling keypad `phonecall`
// "電話撥號視窗" with its number field, keypad, customer search and a list
// of its own. A row's dial button writes a dial request for the row's
// number (relations/calltables.h).
#include <QPointer>

#include <memory>
#include <QString>

#include "framework/stdforms.h"
#include "runtime/windows.h"

#include "relations/calltables.h"

class QAbstractItemModel;
class QBoxLayout;
class QPushButton;

namespace zq::fw {
class Getkey;
class Scmdbtn;
class Textget;
class Xbrowse;
}

namespace zq::relations {

// The four customer fields of "查客戶", added to `layout`.
struct CallerFields {
    CallerFields(QWidget* form, QBoxLayout* layout);
    fw::Getkey *code, *name, *tel, *address;
    CallerSearch search() const;
    void clear();
};

// A labelled text field `name` of `width` Big5 bytes.
fw::Getkey* textField(QWidget* parent, const QString& name, const QString& caption, int width);

// A text box `name` with phrases under the label `caption`, both added to `layout`.
fw::Textget* memoBox(QWidget* parent, QBoxLayout* layout, const QString& name, const QString& caption);

// The send button `sendbtn` and the exit button `exitbtn` (closes `window`)
// side by side, added to `layout`; returns the send button.
fw::Scmdbtn* sendButtons(fw::StdForms* window, QBoxLayout* layout, const QString& sendCaption,
                         const QString& exitCaption);

// The number list of a dial window, with a dial button on every row.
class DialList : public QObject {
    Q_OBJECT
public:
    // A list over a new work table (tel C(30), rem C(30)) of `window`;
    // editable lets the user change and add numbers.
    // The work table is erased when the window's tables go.
    DialList(fw::StdForms* window, bool editable);

    fw::Xbrowse* grid() const { return m_grid; }
    db::Cursor& rows() const;
    // Replaces every row with `numbers`.
    void setNumbers(const QStringList& numbers);
    QStringList numbers() const;
    // The dial button of row `row` (from 0), nullptr when there is none.
    QPushButton* dialButton(int row) const;

private:
    void placeButtons();

    fw::StdForms* m_window;
    fw::Xbrowse* m_grid;
    QString m_path, m_alias;
    QPointer<QAbstractItemModel> m_model;
};

class Callout : public fw::StdForms {
    Q_OBJECT
public:
    // Lists the `tel` of every row the caller names in cTfile.
    explicit Callout(const rt::WindowArgs& args);
    DialList* list() const { return m_list; }

private:
    DialList* m_list;
};

class Phonecall : public fw::StdForms {
    Q_OBJECT
public:
    explicit Phonecall(const rt::WindowArgs& args);
    ~Phonecall() override;  // _xtelstatus back to 0, however it closes

    fw::Getkey* numberField() const { return m_number; }
    CallerFields& caller() const { return *m_caller; }
    DialList* list() const { return m_list; }

    void key(QChar c);  // a keypad button
    void dial();        // "撥號"
    void search();      // "查客戶"
    void clear();       // "清除"

protected:
    void showEvent(QShowEvent* e) override;

private:
    fw::Getkey* m_number;
    std::unique_ptr<CallerFields> m_caller;
    DialList* m_list;
    bool m_focused = false;
};

QWidget* makeCallout(const rt::WindowArgs& args);
QWidget* makePhonecall(const rt::WindowArgs& args);

}  // namespace zq::relations
