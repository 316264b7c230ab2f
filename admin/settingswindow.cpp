/*
 * Builds a settings window from its list of items and carries the values from the settings to the
 * screen and back. The constructor makes a one-row local cursor, load fills it, build makes the
 * controls and binds them to its columns by name, and save turns the row into a list of edits
 * handed over in one call. Counters go another way: they are read straight from their database
 * tables and written back as soon as editing of their box ends, so the exit button does not undo
 * them. The colour is held in m_colour beside its column, and save takes it from there.
 */
#include "admin/settingswindow.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "platform/codepage/codepage.h"
#include "platform/db/database.h"
#include "platform/text/text.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"

namespace zq::admin {

namespace {

using C = rt::SettingControl;

constexpr const char* kWorking = "settingsrow";  // the working row's alias

// What sets one window apart from another besides its items. `pages` and `counterHeading` may be
// null, as they are for settitle, so `pages` is tested before it is read.
struct WindowText {
    const char* name;
    const char16_t* caption;
    const char16_t* pages;  // tabs separated by "|"; none for a window without pages
    const char16_t* counterHeading;
    const char16_t* okMessage;
};

constexpr WindowText kWindows[] = {
    {"setmark", u"系統參數設定處理", u"系統設定(一)|系統設定(二)", u"目前編碼", u"S系統參數更新完成"},
    {"advmark", u"進階系統參數設定", u"來電精靈|郵件精靈|待辦精靈|進貨精靈|銷貨精靈", u"目前編號",
     u"S進階參數更新完成,請關閉本系統,重新進入"},
    {"settitle", u"公司抬頭設定", nullptr, nullptr, u"S更新完成"},
};

// The item rows a page shows whole at the window's opening size.
constexpr int kRowsShown = 18;

// A page that scrolls where the screen is too small for it, and asks for
// the room to show it whole.
class WholePageScroll : public QScrollArea {
public:
    // With a resizable widget the page grows with the window, and scroll bars come up when the
    // room falls below the page's minimum size.
    explicit WholePageScroll(QWidget* parent) : QScrollArea(parent) {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);  // the keys go to the first setting, not the frame
    }
    // QScrollArea bounds its own size hint, which would open a long page already scrolled. The
    // inner page's hint plus the frame on both sides is given instead, and the resize at the end
    // of build rests on it.
    QSize sizeHint() const override {
        const int f = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
    }
};

const WindowText& windowText(const QString& name) {
    for (const WindowText& w : kWindows)
        if (name == QLatin1String(w.name)) return w;
    // A name that is not in the table gets the texts of the first entry, so the order of kWindows
    // matters.
    return kWindows[0];
}

// The working column of an item.
db::FieldDef columnOf(const rt::SettingItem& i) {
    // The column type follows the control. Ten digits hold the largest colour number, 16777215 for
    // white, with room to spare; a spinner's 0 to 4 needs one digit.
    switch (i.control) {
    case C::Spinner: return db::FieldDef::parse(i.name() + QStringLiteral(" N(1,0)"));
    case C::Colour: return db::FieldDef::parse(i.name() + QStringLiteral(" N(10,0)"));
    default: return db::FieldDef::parse(i.name() + QStringLiteral(" C(%1)").arg(i.width));
    }
}

// The item's value in the settings as they stand.
QString storedText(const rt::SettingItem& i) {
    // An item lives either in a named configuration variable or at a fixed place in a numbered set
    // of text; `variable` being null tells the second kind.
    if (i.variable) {
        const ovl::Value v = rt::configuration().value(QString::fromLatin1(i.variable));
        return v.text();
    }
    // Positions count from 1 and mid counts from 0: an item at position 31 with width 1 is the
    // character at index 30.
    return rt::settings().text(i.set).mid(i.pos - 1, i.width);
}

// Either slash counts, so a folder typed with a closing backslash does not gain a second
// separator.
bool endsWithSeparator(const QString& s) { return s.endsWith(u'/') || s.endsWith(u'\\'); }

// What OK stores for an item, from its working value.
QString storedForm(const rt::SettingItem& i, const QString& working) {
    switch (i.control) {
    case C::Letter: {
        const QString t = working.trimmed();
        // A blank letter is stored as one space, not as empty text, and of a longer text the first
        // character counts.
        return t.isEmpty() ? QStringLiteral(" ") : t.left(1);
    }
    case C::Options: return working.isEmpty() ? QStringLiteral("0") : working.left(1);
    case C::Text: break;
    default: return working;
    }
    // An as-typed item leaves here, before the trimming and the rules below, so its leading blanks
    // stay.
    if (i.rules & rt::AsTyped) return codepage::big5Pad(working, i.width);
    QString t = working.trimmed();
    if ((i.rules & rt::ZeroZeroIs20) && t == u"00") t = QStringLiteral("20");
    if ((i.rules & rt::EndsWithFolder) && !t.isEmpty() && !endsWithSeparator(t)) t += u'/';
    // A variable keeps its own length. Text in a set must fill its place exactly, so it is padded
    // or cut: "AB" at width 4 becomes "AB" and two spaces.
    return i.variable ? t : t.leftJustified(i.width, u' ', true);
}

QColor colourOf(double number) {
    // Red is the lowest byte, then green, then blue: 255 is pure red, and 16711680, which is 255
    // times 65536, is pure blue. chooseColour puts the number together in the same order.
    const auto n = static_cast<long long>(number);
    return QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff));
}

}  // namespace

// The first character is dropped whatever it is: "A0012" gives 12, while "A" alone and "A00B" give
// -1. Trailing blanks do not count.
long long counterSerial(const QString& number) {
    const QString serial = codepage::rtrim(number).mid(1);
    if (serial.isEmpty()) return -1;
    for (QChar c : serial)
        if (!c.isDigit()) return -1;
    return serial.toLongLong();
}

// The order of the steps matters: the row must exist before load writes to it, and load must have
// set m_colour before build paints the sample with it. The first page can be chosen after build
// has made the tabs.
SettingsWindow::SettingsWindow(const QString& name, const rt::WindowArgs& args)
    : StdForms(name), m_items(rt::settingItems(name)) {
    const WindowText& w = windowText(name);
    setWindowTitle(QString::fromUtf16(w.caption));
    setMinMaxButtons(name != u"settitle");
    m_okMessage = QString::fromUtf16(w.okMessage);
    QVector<db::FieldDef> columns;
    // A twin goes by the name of the item it repeats and shares its column, so it adds none. A
    // counter has no column because its value stays in its own table.
    for (const rt::SettingItem& i : m_items)
        if (i.control != C::Counter && !i.twin) columns << columnOf(i);
    db::Cursor& row = session().add(db::Cursor::local(QString::fromLatin1(kWorking), columns));
    row.append();
    load();
    build();
    initialize(args);
    setPcondflag(fw::ModeEdit);
    if (m_pages && args.request.has_value()) {
        // Menu pages count from 1 and tabs from 0, so page 2 selects tab 1. A number outside the
        // tabs leaves the current one showing.
        const int page = args.as<rt::MenuPage>().page;
        if (page >= 1 && page <= m_pages->count()) m_pages->setCurrentIndex(page - 1);
    }
}

void SettingsWindow::load() {
    db::Cursor& row = session().at(QString::fromLatin1(kWorking));
    for (const rt::SettingItem& i : m_items) {
        if (i.twin) continue;
        const QString stored = storedText(i);
        const QString name = i.name();
        switch (i.control) {
        case C::Options:
            // A blank or another character shows option 1 and is stored as "0".
            row.setValue(name, stored.size() == 1 && stored.at(0).isDigit() ? stored : QStringLiteral("0"));
            break;
        // Blank or non-numeric text gives 0, the lowest value the spinner takes.
        case C::Spinner: row.setValue(name, stored.trimmed().toInt()); break;
        case C::Colour:
            // The colour comes from the running state, not from storedText, and chooseColour goes
            // back to the same value on a cancel.
            m_colour = rt::state()._xformrgb;
            row.setValue(name, QVariant::fromValue(Decimal::fromDouble(m_colour, 0)));
            break;
        case C::Text: {
            // A variable's text has no fixed length, so it is cut to the width of its working
            // column; text from a set was already cut by storedText.
            QString t = i.variable ? codepage::big5Left(stored, i.width) : stored;
            // Blank text and a run of zeros both stand for no folder: at width 4, "0000" is shown
            // as the default. Once shown, the default is also what OK stores.
            if ((i.rules & rt::PictureFolder) && (t.trimmed().isEmpty() || t == QString(i.width, u'0')))
                t = QStringLiteral("jpg\\");
            row.setValue(name, t);
            break;
        }
        case C::Letter: row.setValue(name, stored); break;
        case C::Counter: break;
        }
    }
}

// Makes the bare control for an item's kind. Binding ties options, spinners and text boxes to the
// working row, where save reads them; the colour and the counter are not bound and have their own
// handlers.
QWidget* SettingsWindow::makeControl(const rt::SettingItem& i, QWidget* parent) {
    const QString alias = QString::fromLatin1(kWorking);
    switch (i.control) {
    case C::Options: {
        auto* o = new fw::Opkey(parent);
        o->setOptions(i.optionCaptions());
        // Values start at 0 to agree with the stored digit: the first option is "0", the second
        // "1".
        o->firstValue = 0;
        o->setColumns(int(o->buttons().size()));  // the options side by side
        o->layout()->setContentsMargins(0, 0, 0, 0);
        o->bind(alias, i.name());
        return o;
    }
    case C::Spinner: {
        auto* s = new fw::Spin(parent);
        s->bind(alias, i.name());
        s->setRange(0, 4);
        return s;
    }
    case C::Text:
    case C::Letter: {
        auto* t = new fw::Stextbox(parent);
        t->bind(alias, i.name());
        // Unset, the temporary folder is the one worked out for this run.
        if (i.variable && QLatin1String(i.variable) == QLatin1String("_xtemppath") && storedText(i).isEmpty())
            t->setPlaceholderText(rt::state()._xtemppath);
        return t;
    }
    case C::Colour: {
        auto* box = new QWidget(parent);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        m_sample = new fw::Slabel(QStringLiteral(" 背 景  "), box);
        m_sample->setObjectName(QStringLiteral("sample"));
        m_sample->setAutoFillBackground(true);
        auto* change = new fw::Scmdbtn(QStringLiteral("更改顏色"), box);
        change->setObjectName(QStringLiteral("colourbtn"));
        connect(change, &QPushButton::clicked, this, &SettingsWindow::chooseColour);
        l->addWidget(m_sample);
        l->addWidget(change);
        l->addStretch();
        // This needs m_sample set just above and m_colour from load.
        paintSample();
        return box;
    }
    case C::Counter: {
        auto* t = new fw::Stextbox(parent);
        // Without a binding the box has no column to take its width from, so it is given a field
        // definition of ten characters.
        t->setFieldDef(db::FieldDef::parse(i.name() + QStringLiteral(" C(10)")));
        t->setText(counterValue(i));
        // The item is captured by copy, so the handler does not depend on the reference passed in.
        // The signal can come more than once for one number; writeCounter compares with the table
        // first and then writes nothing.
        connect(t, &QLineEdit::editingFinished, this, [this, i, t] { writeCounter(i, t); });
        return t;
    }
    }
    return nullptr;
}

QWidget* SettingsWindow::makeNamedControl(const rt::SettingItem& i, QWidget* parent) {
    QWidget* c = makeControl(i, parent);
    c->setObjectName(i.name());
    // One name can gather several controls, since twins share it. The page kept with each lets
    // control() tell them apart.
    m_controls[i.name()] << qMakePair(i.page, c);
    return c;
}

void SettingsWindow::placeItem(const rt::SettingItem& i, QGridLayout* g, int r, QWidget* parent, bool numbering) {
    g->addWidget(new fw::Slabel(QString::fromUtf16(i.caption), parent), r, 0);
    QWidget* c = makeNamedControl(i, parent);
    // A control and its hint side by side; option groups but a numbering
    // row's take the room of the numbering columns too; every control keeps
    // its own width.
    if (i.hint) {
        auto* h = new QHBoxLayout;
        h->addWidget(c);
        h->addWidget(new fw::Slabel(QString::fromUtf16(i.hint), parent));
        h->addStretch();
        g->addLayout(h, r, 1, 1, 3);
    } else if (i.control == C::Options && !numbering) {
        g->addWidget(c, r, 1, 1, 3, Qt::AlignLeft);
    } else {
        // One column is enough here: in a numbering row, columns 2 and 3 must stay free for the
        // letter and the counter that build adds.
        g->addWidget(c, r, 1, Qt::AlignLeft);
    }
}

void SettingsWindow::build() {
    const WindowText& w = windowText(objectName());
    auto* outer = new QVBoxLayout(form());
    QVector<QWidget*> pageWidgets;
    if (w.pages) {
        m_pages = new fw::Stdpage(form());
        const QStringList tabs = QString::fromUtf16(w.pages).split(u'|');
        for (int n = 0; n < tabs.size(); ++n) {
            // The page control may come with tabs of its own; these are renamed first and new ones
            // are added for the rest.
            if (n < m_pages->count())
                m_pages->setTabText(n, tabs[n]);
            else
                m_pages->addPage(tabs[n]);
            pageWidgets << m_pages->widget(n);
        }
        outer->addWidget(m_pages);
    } else {
        pageWidgets << form();
    }
    // The rows of each page, in order: an item and the items beside it (a
    // numbering row), or the items of a frame.
    struct Row {
        QVector<const rt::SettingItem*> items;
        int height = 1;  // in item rows
    };
    // The map sorts by page number. Its rows point into m_items, so that list must not change
    // while build runs.
    QMap<int, QVector<Row>> pageRows;
    for (const rt::SettingItem& i : m_items) {
        QVector<Row>& rows = pageRows[i.page];
        // Items share a frame when they follow one another on the page. The names are compared as
        // text, because equal names need not be the same pointer.
        const bool sameFrame = i.frame && !rows.isEmpty() && rows.last().items.first()->frame &&
                               qstrcmp(rows.last().items.first()->frame, i.frame) == 0;
        if ((i.beside || sameFrame) && !rows.isEmpty()) {
            rows.last().items << &i;
            // Items of a frame stand below one another and add a row each, so a frame of three has
            // height 3. An item beside another adds no height.
            if (sameFrame) ++rows.last().height;
        } else {
            rows << Row{{&i}, 1};
        }
    }
    // Each page a grid of caption, control and what stands beside it; a page
    // longer than the rows a window shows at once puts its second half in a
    // grid to the right, so that every item is in sight.
    for (auto p = pageRows.cbegin(); p != pageRows.cend(); ++p) {
        // Page 1 is at index 0. For a page number without a tab, value() gives null and its items
        // get no control.
        QWidget* host = w.pages ? pageWidgets.value(p.key() - 1) : form();
        if (!host) continue;
        // On a screen smaller than the page, the page scrolls; the buttons
        // below it stay in sight.
        auto* scroll = new WholePageScroll(host);
        auto* inner = new QWidget;
        auto* columns = new QHBoxLayout;
        (new QVBoxLayout(inner))->addLayout(columns);
        scroll->setWidget(inner);
        // A widget can hold one layout, and the form already has `outer`, so the scroll area joins
        // that. A tab page gets a layout here.
        if (host == form())
            outer->addWidget(scroll, 1);
        else
            (new QVBoxLayout(host))->addWidget(scroll);
        int total = 0;
        bool numbered = false;  // the numbering headings take a row
        for (const Row& r : p.value()) {
            total += r.height;
            numbered = numbered || (r.items.size() > 1 && !r.items.first()->frame);
        }
        total += numbered ? 1 : 0;
        // Up to 18 rows stay in one grid. With 25 rows, half is 13, so the first grid takes up to
        // 13 and the second the rest.
        const int half = total > kRowsShown ? (total + 1) / 2 : total;
        QGridLayout* g = nullptr;
        int used = 0;
        bool headed = false;
        for (const Row& row : p.value()) {
            const rt::SettingItem& first = *row.items.first();
            const bool numbering = row.items.size() > 1 && !first.frame;
            const int height = row.height + (numbering && !headed ? 1 : 0);
            // A row is not split between the grids, and the count of columns stops a third from
            // being opened. Testing `used` keeps a frame taller than half from leaving an empty
            // grid before it.
            if (!g || (used > 0 && used + height > half && columns->count() < 2)) {
                g = new QGridLayout;
                g->setAlignment(Qt::AlignTop);
                g->setColumnStretch(4, 1);
                columns->addLayout(g, 1);
                used = 0;
                // The second grid shows the headings again if a numbering row falls into it.
                headed = false;
            }
            used += height;
            if (first.frame) {
                auto* box = new QGroupBox(QStringLiteral("自訂系統圖面"), inner);
                box->setObjectName(QString::fromLatin1(first.frame));
                // Within this block `inner` is the grid of the frame and hides the page widget of
                // that name, which the box above still took as its parent.
                auto* inner = new QGridLayout(box);
                inner->setColumnStretch(4, 1);
                for (const rt::SettingItem* i : row.items) placeItem(*i, inner, inner->rowCount(), box, false);
                g->addWidget(box, g->rowCount(), 0, 1, 5);
                // With ODM.INI in the program folder the frame is hidden, but its items stay in
                // the working row and OK still writes them.
                box->setVisible(!QFile::exists(QDir(rt::programFolder()).filePath(QStringLiteral("ODM.INI"))));
                continue;
            }
            if (numbering && !headed) {
                // The headings on a row of their own above the first numbering row.
                headed = true;
                const int r = g->rowCount();
                const QStringList heads{QStringLiteral("單號名稱"), QStringLiteral("功能選擇"), QStringLiteral("起始字元"),
                                        QString::fromUtf16(w.counterHeading)};
                for (int col = 0; col < 4; ++col) g->addWidget(new fw::Slabel(heads[col], inner), r, col);
            }
            // Read after the headings were added, so that the row lands below them.
            const int r = g->rowCount();
            placeItem(first, g, r, inner, numbering);
            for (const rt::SettingItem* i : row.items.mid(1)) {
                QWidget* c = makeNamedControl(*i, inner);
                // The columns match the headings: the start letter in 2, the counter in 3.
                g->addWidget(c, r, i->control == C::Letter ? 2 : 3, Qt::AlignLeft);
            }
        }
    }
    // The twins of a shared item show each other's change at once.
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        if (it.value().size() < 2) continue;
        // A copy, so that the handlers connected below keep their own list of the twins.
        const auto twins = it.value();
        for (const auto& [page, c] : twins) {
            // The control that changed is left out, so a box is not refreshed while the user types
            // in it. `c = c` is needed because a structured binding cannot be captured directly in
            // C++17.
            const auto others = [twins, c = c] {
                for (const auto& [p, o] : twins)
                    if (o != c)
                        if (auto* b = dynamic_cast<fw::BoundControl*>(o)) b->refresh();
            };
            if (auto* o = qobject_cast<fw::Opkey*>(c)) connect(o, &fw::Opkey::valueChanged, this, others);
            if (auto* t = qobject_cast<fw::FieldEdit*>(c)) connect(t, &fw::FieldEdit::valueEdited, this, others);
        }
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(form());
    auto* exit = new QPushButton(form());
    ok->setObjectName(QStringLiteral("command1"));
    exit->setObjectName(QStringLiteral("command2"));
    if (w.pages) {
        fw::setPicture(ok, QStringLiteral("zqsure.bmp"));
        fw::setPicture(exit, QStringLiteral("zqquit.bmp"));
    } else {
        ok->setText(QStringLiteral("確定"));
        exit->setText(QStringLiteral("放棄"));
        fw::setPicture(ok, QStringLiteral("zqyes.bmp"));
        fw::setPicture(exit, QStringLiteral("zqno.bmp"));
    }
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    outer->addLayout(buttons);
    m_ok = ok;
    m_exit = exit;
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
    connect(exit, &QPushButton::clicked, this, [this] { release(); });
    // The size that shows every item of every page.
    resize(sizeHint());
}

QWidget* SettingsWindow::control(const QString& item, int page) const {
    for (const auto& [p, c] : m_controls.value(item))
        if (page == 0 || p == page) return c;
    return nullptr;
}

void SettingsWindow::chooseColour() {
    const QColor chosen = QColorDialog::getColor(colourOf(m_colour), this, QStringLiteral("更改顏色"));
    if (chosen.isValid()) {
        // The reverse of colourOf: red 10, green 20 and blue 30 give 10 + 5120 + 1966080 =
        // 1971210.
        m_colour = chosen.red() + 256.0 * chosen.green() + 65536.0 * chosen.blue();
    } else {
        // A cancel also drops a colour picked earlier in this window and returns to the one in
        // use.
        m_colour = rt::state()._xformrgb;
    }
    session().at(QString::fromLatin1(kWorking)).setValue(QStringLiteral("xformrgb"),
                                                          QVariant::fromValue(Decimal::fromDouble(m_colour, 0)));
    paintSample();
}

void SettingsWindow::paintSample() {
    // Without a colour item there is no sample to paint.
    if (!m_sample) return;
    QPalette p = m_sample->palette();
    p.setColor(QPalette::Window, colourOf(m_colour));
    m_sample->setPalette(p);
}

// Reads the counter's first row without its trailing blanks. An empty table and a database error
// both give empty text, the error after a message. The cast is there because database() is called
// from a const method.
QString SettingsWindow::counterValue(const rt::SettingItem& i) const {
    db::Database& d = const_cast<SettingsWindow*>(this)->database();
    const QString table = d.dialect().qualified(QString::fromLatin1(i.db), QString::fromLatin1(i.table));
    try {
        const auto rows = d.rows(QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(i.field), table));
        return rows.isEmpty() ? QString() : codepage::rtrim(rows.first().value(0).toString());
    } catch (const db::DbError& e) {
        msgbox(QStringLiteral("W") + e.message());
        return {};
    }
}

bool SettingsWindow::writeCounter(const rt::SettingItem& i, fw::FieldEdit* box) {
    const QString typed = codepage::rtrim(box->text());
    db::Database& d = database();
    const QString table = d.dialect().qualified(QString::fromLatin1(i.db), QString::fromLatin1(i.table));
    const QString field = QString::fromLatin1(i.field);
    try {
        const auto rows = d.rows(QStringLiteral("SELECT %1 FROM %2").arg(field, table));
        const QString current = rows.isEmpty() ? QString() : codepage::rtrim(rows.first().value(0).toString());
        // The table is read again here, so the comparison is with the number as it stands now, not
        // as it was when the window opened.
        if (typed == current) return false;
        // The question comes up when both numbers have a serial. From "A0012" to "B0009" it is
        // asked as well, since the start letter is not compared.
        const long long was = counterSerial(current), now = counterSerial(typed);
        if (was >= 0 && now >= 0 && now < was &&
            msgbox(txt(u"Y目前編號由 %1 改為 %2,比已使用的編號小,以後的單號可能重複,是否確定修改?").arg(current, typed)) != IdYes) {
            box->setText(current);
            return false;
        }
        // The table held, so that the counter keeps its one row when another
        // workstation stores it first; from its start again when the server gives it up.
        d.transact([&] {
            d.lockForWrite(table);
            // The counter table holds one row, so the update has no condition. A count of 0 means
            // that the table was empty, and the row is then inserted.
            if (d.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, field), {typed}) == 0)
                d.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, field), {typed});
            return true;
        });
        return true;
    } catch (const db::DbError& e) {
        msgbox(QStringLiteral("W") + e.message());
        return false;
    }
}

bool SettingsWindow::save() {
    db::Cursor& row = session().at(QString::fromLatin1(kWorking));
    QVector<rt::SettingsEdit> edits;
    for (const rt::SettingItem& i : m_items) {
        // Counters were written when their boxes were left, and a twin's value is already in the
        // column of the item it repeats.
        if (i.control == C::Counter || i.twin) continue;
        const QString name = i.name();
        rt::SettingsEdit e;
        if (i.control == C::Colour) {
            e.name = QString::fromLatin1(i.variable);
            e.value = ovl::Value(Decimal::fromDouble(m_colour, 0));
            edits << e;
            continue;
        }
        // The spinner's column is numeric, so it is turned into plain digits before it is stored
        // as text.
        const QString working =
            i.control == C::Spinner ? QString::number(row.number(name).toLongLong()) : row.text(name);
        const QString stored = storedForm(i, working);
        // An edit names either a variable or a set with a position, the same split that storedText
        // reads by.
        if (i.variable) {
            e.name = QString::fromLatin1(i.variable);
            e.value = ovl::Value(stored);
        } else {
            e.set = i.set;
            e.pos = i.pos;
            e.text = stored;
        }
        edits << e;
    }
    QString error;
    if (!rt::saveSettingsEdits(edits, &error)) {
        msgbox(QStringLiteral("W") + error);
        return false;
    }
    msgbox(m_okMessage);
    release();
    return true;
}

}  // namespace zq::admin
