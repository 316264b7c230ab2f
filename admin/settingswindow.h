#pragma once
// The settings windows: the system parameters `setmark`, the wizard
// parameters `advmark` (caller id, mail, to-do, purchase and sales pages)
// and the company title `settitle`. Each is built from its items in the one
// table of what the settings windows edit (runtime/settingstable.h): the
// values are taken into a working row that the controls show and edit, the
// current numbers are written to their counters when their box is left, and
// OK writes only the window's items into the settings file as it stands.
#include <QHash>
#include <QVector>

#include "framework/stdforms.h"
#include "runtime/settingstable.h"

class QAbstractButton;
class QLabel;

namespace zq::fw {
class FieldEdit;
class Stdpage;
}

class QGridLayout;

namespace zq::admin {

class SettingsWindow : public fw::StdForms {
    Q_OBJECT
public:
    // `name`: setmark, advmark or settitle; advmark takes the page to show
    // first (1 to 5) as its first extra argument.
    SettingsWindow(const QString& name, const rt::WindowArgs& args);

    fw::Stdpage* pages() const { return m_pages; }
    // The control of an item by its name ("s1_31", "xtemppath", "inseqno")
    // on `page` (0: the first it stands on).
    QWidget* control(const QString& item, int page = 0) const;
    QAbstractButton* okButton() const { return m_ok; }
    QAbstractButton* exitButton() const { return m_exit; }
    QLabel* colourSample() const { return m_sample; }

    // OK: writes the items into the settings file; false (the window stays
    // open, the reason shown) when the file could not be written.
    bool save();
    // Writes the text of a current-number box into its counter, asking
    // first when the number is lowered; false when nothing was written.
    bool writeCounter(const rt::SettingItem& item, fw::FieldEdit* box);

private:
    void build();
    QWidget* makeControl(const rt::SettingItem& item, QWidget* parent);
    // The item's control, named and listed as the item's on its page.
    QWidget* makeNamedControl(const rt::SettingItem& item, QWidget* parent);
    // The item on row `row` of `grid`: its caption, its control, its hint;
    // with `numbering`, the columns after its control are the numbering row's.
    void placeItem(const rt::SettingItem& item, QGridLayout* grid, int row, QWidget* parent, bool numbering);
    void load();
    QString counterValue(const rt::SettingItem& item) const;
    void chooseColour();
    void paintSample();

    QVector<rt::SettingItem> m_items;
    QHash<QString, QList<QPair<int, QWidget*>>> m_controls;  // item name: (page, control)
    fw::Stdpage* m_pages = nullptr;
    QAbstractButton *m_ok = nullptr, *m_exit = nullptr;
    QLabel* m_sample = nullptr;
    double m_colour = 0;
    QString m_okMessage;
};

// The serial of a current number: what follows its start letter, as a
// number; -1 when that is not all digits.
long long counterSerial(const QString& number);

}  // namespace zq::admin
