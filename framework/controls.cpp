/*
 * Builds the input and display controls that windows place, and keeps the bound ones in step with
 * both a database column and the window's mode. Data runs two ways: refresh() takes boundValue()
 * and shows it, while a user action ends in writeBack() with a value fitted to the column's type.
 * Combo, Opkey and Spin raise m_displaying while they show a value, so that their own change
 * signals are not taken for user input. Each input control owns an EntryGate, which filters its
 * events and calls refresh() on a mode change unless the window is about to refresh anyway.
 */
#include "framework/controls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

#include "framework/stdforms.h"
#include "platform/shell/shell.h"
#include "platform/text/text.h"
#include "runtime/icons.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"

namespace zq::fw {

using db::FieldType;

// ---- EntryGate ----

EntryGate::EntryGate(QWidget* control, std::function<void()> onMode)
    : QObject(control), m_control(control), m_onMode(std::move(onMode)), m_policy(control->focusPolicy()) {
    control->installEventFilter(this);
}

// An event filter sees only what is sent to the object it is installed on, so a child that takes
// clicks or keys itself has to be watched separately. Watching the same part twice does no harm,
// as Qt keeps a filter only once per object.
void EntryGate::watch(QWidget* part) {
    if (part) part->installEventFilter(this);
}

bool EntryGate::allowed() const { return inputMode(controlMode(m_control)); }

// Looks the window up afresh on show and on focus, because a control can be built before it sits
// in its window or be moved to another one. The old link is cut first, so only the present
// window's mode changes arrive.
void EntryGate::follow() {
    StdForms* w = formsetOf(m_control);
    if (w == m_window) return;
    disconnect(m_link);
    m_window = w;
    if (w)
        m_link = connect(w, &StdForms::modeChanged, this, [this] {
            apply();
            // The refresh that follows shows the value.
            if (m_onMode && !(m_window && m_window->refreshFollows())) m_onMode();
        });
}

// m_policy is the focus policy the control had when the gate was built. A policy set on the
// control later is replaced by it at the next show or mode change.
void EntryGate::apply() { m_control->setFocusPolicy(allowed() ? m_policy : Qt::NoFocus); }

// Runs for the control and for its watched parts, but the decision always rests on the control's
// mode. Only Show is limited to the control itself; a part being shown changes nothing.
bool EntryGate::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::Show:
        if (watched == m_control) {
            follow();
            apply();
        }
        break;
    case QEvent::FocusIn:
        follow();
        if (!allowed()) refuseFocus(m_control, [this] { return allowed(); });
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        if (!allowed()) {
            // Accepting matters as well as returning true: Qt hands an unaccepted mouse, key or
            // wheel event on to the parent widget, which would then act on it.
            e->accept();
            return true;
        }
        break;
    default: break;
    }
    return false;
}

// ---- Slabel, Scmdbtn ----

Slabel::Slabel(QWidget* parent) : Slabel(QStringLiteral("欄位說明"), parent) {}

Slabel::Slabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setObjectName(QStringLiteral("slabel"));
}

Scmdbtn::Scmdbtn(QWidget* parent) : Scmdbtn(QStringLiteral("Command1"), parent) {}

Scmdbtn::Scmdbtn(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setObjectName(QStringLiteral("scmdbtn"));
}

// A button with a caption of its own gets the icon and nothing more. The others lose their text
// when an icon was found and otherwise show the picture's caption, so that they are not left
// blank.
void setPicture(QAbstractButton* button, const QString& name) {
    if (!button) return;
    const QIcon icon = rt::pictureIcon(name);
    button->setIcon(icon);
    const QString caption = button->text();
    if (!caption.isEmpty() && caption != QLatin1String("Command1")) return;
    const QString what = rt::pictureCaption(name);
    button->setText(icon.isNull() ? what : QString());
    if (button->toolTip().isEmpty()) button->setToolTip(what);
}

// Sets a minimum and not a fixed width, so a layout may still widen the captions. With hints of
// 40, 72 and 55 each gets at least 72.
void alignCaptions(const QList<QWidget*>& captions) {
    int width = 0;
    for (QWidget* c : captions) width = std::max(width, c->sizeHint().width());
    for (QWidget* c : captions) c->setMinimumWidth(width);
}

Scmdbtn* pictureButton(QWidget* parent, const QString& name, const QString& picture) {
    auto* b = new Scmdbtn(QString(), parent);
    b->setObjectName(name);
    setPicture(b, picture);
    b->setAutoDefault(false);
    return b;
}

OkQuit addOkQuit(QWidget* parent, QBoxLayout* row, const QString& okName, const QString& quitName,
                 const QString& quitPicture) {
    // Braced initialisers are evaluated from left to right, so the OK button is created first and
    // comes before the quit button in the default tab order.
    const OkQuit b{pictureButton(parent, okName, QStringLiteral("zqsure.bmp")), pictureButton(parent, quitName, quitPicture)};
    setLeavesUnchecked(b.quit);
    row->addWidget(b.ok);
    row->addWidget(b.quit);
    return b;
}

OkQuit okQuitButtons(QWidget* parent, QBoxLayout* layout, const QString& okName, const QString& quitName,
                     const QString& quitPicture) {
    auto* row = new QHBoxLayout;
    const OkQuit b = addOkQuit(parent, row, okName, quitName, quitPicture);
    layout->addLayout(row);
    return b;
}

// ---- Combo ----

Combo::Combo(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("combo"));
    m_gate = new EntryGate(this, [this] { refresh(); });
    installFunctionKeys(this);
    connect(this, &QComboBox::activated, this, [this] { userChanged(); });
    // An editable box reports each change of its text, including those made by code. isModified()
    // is true only after typing, so text set by the program is not written back.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!m_displaying && lineEdit() && lineEdit()->isModified()) userChanged();
    });
}

void Combo::showEvent(QShowEvent* e) {
    QComboBox::showEvent(e);
    // The line edit exists only while the box is editable, which is settled after construction, so
    // it is watched here and not in the constructor.
    if (lineEdit()) m_gate->watch(lineEdit());
    refresh();
}

// Item data counts only while the box still shows that item's text. Once the user has typed
// something else over it, the typed text is the value, even though currentIndex() may still name
// the old item.
QVariant Combo::value() const {
    if (currentIndex() >= 0 && itemData(currentIndex()).isValid() && currentText() == itemText(currentIndex()))
        return itemData(currentIndex());
    return currentText();
}

// Compares trimmed texts, so a padded column value such as "A1  " finds the item "A1". The first
// match wins; without one the index becomes -1, and an editable box shows the value as plain text.
void Combo::showValue(const QVariant& v) {
    const QString want = v.toString().trimmed();
    int at = -1;
    for (int i = 0; i < count() && at < 0; ++i) {
        const QVariant d = itemData(i);
        if ((d.isValid() ? d.toString() : itemText(i)).trimmed() == want) at = i;
    }
    // Shown already: nothing to set.
    if (at == currentIndex() && (!isEditable() || currentText() == (at >= 0 ? itemText(at) : v.toString()))) return;
    m_displaying = true;
    setCurrentIndex(at);
    if (at < 0 && isEditable()) setEditText(v.toString());
    m_displaying = false;
}

void Combo::setValue(const QVariant& v) {
    showValue(v);
    if (isBound()) writeBack(value());
}

void Combo::refresh() {
    if (isBound()) showValue(boundValue());
}

// Rows may differ in length: the longest sets the column count and shorter ones leave cells empty.
// The table view is put in place before the model, so that setModel() connects it.
void Combo::setRows(const QList<QStringList>& rows) {
    int columns = 1;
    for (const QStringList& r : rows) columns = std::max(columns, int(r.size()));
    auto* m = new QStandardItemModel(int(rows.size()), columns, this);
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c) m->setItem(i, c, new QStandardItem(rows[i][c]));
    // setModel() selects an item by itself, which must not reach the column. The refresh() at the
    // end then restores the bound value; an unbound box keeps the selection Qt made.
    m_displaying = true;
    if (columns > 1) {
        auto* list = new QTableView(this);
        list->horizontalHeader()->hide();
        list->verticalHeader()->hide();
        list->setShowGrid(false);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setWordWrap(false);
        list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        setView(list);
    }
    setModel(m);  // the combo deletes the model it had made itself
    setModelColumn(0);
    m_displaying = false;
    refresh();
}

void Combo::showPopup() {
    if (auto* list = qobject_cast<QTableView*>(view())) {
        // Every column at its text's width: the name shows beside the code.
        list->resizeColumnsToContents();
        // Adds the frame on both sides, room for a scroll bar and 8 pixels per column. With a
        // frame of 1, a bar of 16 and columns of 40 and 100 this gives 2 + 16 + 48 + 108 = 174,
        // used unless the box itself is wider.
        int width = 2 * list->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        for (int c = 0; c < list->model()->columnCount(); ++c) width += list->columnWidth(c) + 8;
        for (int c = 0; c < list->model()->columnCount(); ++c) list->setColumnWidth(c, list->columnWidth(c) + 8);
        list->setMinimumWidth(std::max(width, this->width()));
    } else {
        view()->setMinimumWidth(std::max(view()->sizeHintForColumn(0) + 24, width()));
    }
    QComboBox::showPopup();
}

void Combo::userChanged() {
    if (m_displaying || !isBound()) return;
    writeBack(value());
}

// ---- Chkbox ----

Chkbox::Chkbox(QWidget* parent) : QCheckBox(QStringLiteral("說明"), parent) {
    setObjectName(QStringLiteral("chkbox"));
    m_gate = new EntryGate(this, [this] { refresh(); });
    installFunctionKeys(this);
    // Listens to clicked and not toggled, because setChecked() in refresh() emits toggled too and
    // would write the value straight back.
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        if (!isBound()) return;
        const db::FieldDef* f = boundField();
        if (f && f->type != FieldType::L)
            writeBack(on ? 1 : 0);
        else
            writeBack(on);
    });
}

void Chkbox::showEvent(QShowEvent* e) {
    QCheckBox::showEvent(e);
    refresh();
}

void Chkbox::refresh() {
    if (!isBound()) return;
    const QVariant v = boundValue();
    // A Decimal is tested by hand, since QVariant's toBool() knows only its built-in types.
    const bool on = v.metaType() == QMetaType::fromType<Decimal>() ? !v.value<Decimal>().isZero() : v.toBool();
    setChecked(on);
}

// ---- Opkey ----

Opkey::Opkey(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("opkey"));
    m_group = new QButtonGroup(this);
    new QGridLayout(this);
    m_gate = new EntryGate(this, [this] { refresh(); });
    // Must follow the group, the layout and the gate, as setOptions() uses all three.
    setOptions({QStringLiteral("Option1"), QStringLiteral("Option2")});
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_displaying) store(id);
        emit valueChanged(id);
    });
}

void Opkey::setColumns(int columns) {
    m_columns = std::max(1, columns);
    auto* grid = static_cast<QGridLayout*>(layout());
    for (int i = 0; i < m_buttons.size(); ++i) {
        grid->removeWidget(m_buttons[i]);
        // Fills row by row: with 2 columns the fourth button (i = 3) lands in row 1, column 1, and
        // the fifth in row 2, column 0.
        grid->addWidget(m_buttons[i], i / m_columns, i % m_columns);
    }
}

void Opkey::setOptions(const QStringList& captions) {
    for (QRadioButton* b : m_buttons) {
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        b->setObjectName(QStringLiteral("option%1").arg(i + 1));
        b->setAutoFillBackground(false);  // transparent
        // Ids start at 1, so checkedId() is the option number itself and -1, for none checked,
        // turns into 0 in value().
        m_group->addButton(b, i + 1);
        static_cast<QGridLayout*>(layout())->addWidget(b, i / m_columns, i % m_columns);
        m_gate->watch(b);
        if (i < 2) installFunctionKeys(b);
        m_buttons << b;
    }
    if (!m_buttons.isEmpty()) m_buttons.first()->setChecked(true);
}

int Opkey::value() const { return m_group->checkedId() < 0 ? 0 : m_group->checkedId(); }

void Opkey::select(int number) {
    m_displaying = true;
    if (QAbstractButton* b = m_group->button(number)) {
        b->setChecked(true);
    } else if (QAbstractButton* c = m_group->checkedButton()) {
        m_group->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for this one step.
        c->setChecked(false);
        m_group->setExclusive(true);
    }
    m_displaying = false;
}

void Opkey::store(int number) {
    if (!isBound() || number < 1) return;
    // Option 2 is stored as 2 when firstValue is 1 and as 1 when it is 0. optionOf() does the
    // reverse, so the two must change together.
    const int stored = number - 1 + firstValue;
    const db::FieldDef* f = boundField();
    if (f && f->type == FieldType::C)
        writeBack(QString::number(stored));
    else
        writeBack(stored);
}

void Opkey::setValue(int number) {
    select(number);
    store(number);
}

// With firstValue 0 the text "1" gives 1 - 0 + 1 = option 2. A text with any non-digit, a minus
// sign included, counts as unset and shows option 1, whereas a number outside the options shows
// none.
int Opkey::optionOf(const QVariant& stored) const {
    qint64 v = 0;
    if (stored.metaType() == QMetaType::fromType<Decimal>()) {
        v = stored.value<Decimal>().toLongLong();
    } else if (stored.metaType().id() == QMetaType::QString) {
        const QString t = stored.toString().trimmed();
        bool digits = !t.isEmpty();
        for (QChar c : t) digits = digits && c.isDigit();
        if (!digits) return m_buttons.isEmpty() ? 0 : 1;
        v = t.toLongLong();
    } else {
        bool ok = false;
        v = stored.toLongLong(&ok);
        if (!ok) return 0;
    }
    const qint64 n = v - firstValue + 1;
    return n >= 1 && n <= m_buttons.size() ? int(n) : 0;
}

void Opkey::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    refresh();
}

void Opkey::refresh() {
    // The gate changes only the focus policy of the group widget, so the buttons, which take the
    // focus themselves, get theirs here.
    for (QRadioButton* b : m_buttons) b->setFocusPolicy(m_gate->allowed() ? Qt::StrongFocus : Qt::NoFocus);
    if (isBound()) select(optionOf(boundValue()));
}

// ---- Spin ----

Spin::Spin(QWidget* parent) : QDoubleSpinBox(parent) {
    setObjectName(QStringLiteral("spin"));
    setDecimals(0);
    // The qualified call goes past Spin::setRange(), which would mark the range as the caller's
    // own and stop the column from setting it.
    QDoubleSpinBox::setRange(-999999999, 999999999);
    m_gate = new EntryGate(this, [this] { refresh(); });
    m_gate->watch(lineEdit());
    installFunctionKeys(this);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] { userChanged(); });
}

Decimal Spin::number() const { return Decimal::fromDouble(value(), decimals()).rounded(decimals()); }

void Spin::setRange(double min, double max) {
    m_ownRange = true;
    QDoubleSpinBox::setRange(min, max);
}

void Spin::applyField() {
    const db::FieldDef* f = boundField();
    if (!f || (f->type != FieldType::N && f->type != FieldType::I)) return;
    const int d = f->type == FieldType::N ? f->decimals : 0;
    // The column width includes the decimal point. Width 8 with 2 decimals leaves 8 - 2 - 1 = 5
    // whole digits, so top is 100000 - 0.01 = 99999.99; an integer column gets 9 digits.
    const int whole = f->type == FieldType::N ? std::max(1, f->width - d - (d > 0 ? 1 : 0)) : 9;
    const double top = std::pow(10.0, whole) - std::pow(10.0, -d);
    // New decimals or a narrower range can round or clamp the current value and emit valueChanged,
    // which must not be stored as an entry.
    m_displaying = true;
    setDecimals(d);
    if (!m_ownRange) QDoubleSpinBox::setRange(-top, top);
    m_displaying = false;
}

void Spin::bindingChanged() {
    applyField();
    refresh();
}

void Spin::showEvent(QShowEvent* e) {
    QDoubleSpinBox::showEvent(e);
    refresh();
}

void Spin::refresh() {
    if (!isBound()) return;
    // Comes before setValue(), which would otherwise cut the value to the previous decimals and
    // range.
    applyField();
    const QVariant v = boundValue();
    m_displaying = true;
    setValue(v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toDouble() : v.toDouble());
    m_displaying = false;
}

void Spin::userChanged() {
    if (m_displaying || !isBound()) return;
    const db::FieldDef* f = boundField();
    if (f && f->type == FieldType::I)
        writeBack(qint64(std::llround(value())));
    else
        writeBack(QVariant::fromValue(number()));
}

// ---- Stdpage ----

QColor windowColour() {
    const auto v = static_cast<long long>(rt::state()._xformrgb);
    // Red sits in the lowest byte: 33023 = 255 + 256 * 128 gives red 255, green 128, blue 0.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

Stdpage::Stdpage(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("stdpage"));
    addPage(QStringLiteral("Page1"));
    addPage(QStringLiteral("Page2"));
    // Connected after the first two pages are added, since adding the first tab already emits
    // currentChanged.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0 || index == 1) refreshControls(widget(index));
    });
}

QWidget* Stdpage::addPage(const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page%1").arg(count() + 1));
    addTab(page, caption);
    return page;
}

// Catches pages added through addTab() or insertTab() as well as addPage(). The colour is read
// once, at insertion, so a later change of _xformrgb does not reach existing pages.
void Stdpage::tabInserted(int index) {
    QTabWidget::tabInserted(index);
    if (QWidget* page = widget(index)) {
        QPalette p = page->palette();
        p.setColor(QPalette::Window, windowColour());
        page->setPalette(p);
        page->setAutoFillBackground(true);
    }
}

// ---- Lbox ----

Lbox::Lbox(QWidget* parent) : QListWidget(parent) { setObjectName(QStringLiteral("lbox")); }

void Lbox::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
    showEditMenu(this, e->globalPos());
}

// ---- Msmail ----

Msmail::Msmail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("msmail"));
    m_button = new Scmdbtn(txt(u"傳郵件"), this);
    m_button->setObjectName(QStringLiteral("scmdbtn1"));
    setPicture(m_button, QStringLiteral("zqemail.ico"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_button);
    // send() is virtual and is called through the lambda, so a subclass's override also handles
    // the click.
    connect(m_button, &QPushButton::clicked, this, [this] { send(); });
}

bool Msmail::send() {
    // Only a MailClientError becomes a message and a false result; any other exception passes on
    // to the caller.
    try {
        rt::zqmail(pmailaddr.trimmed(), pmaisub.trimmed(), pmailtext, pmailattach.trimmed());
    } catch (const rt::MailClientError& e) {
        msgbox(u'W' + e.message());
        return false;
    }
    msgbox(txt(u"S傳送完成!"));
    return true;
}

// ---- Weblink ----

Weblink::Weblink(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("weblink"));
    setTextFormat(Qt::RichText);
    // If QLabel opened links itself, it would not emit linkActivated and open() would never run.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QLabel::linkActivated, this, [this] { open(); });
}

void Weblink::setLink(const QString& caption, const QString& url) {
    m_url = url;
    // Both parts are escaped, so a quote or & in them cannot break the markup. open() uses the
    // unescaped m_url.
    setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), caption.toHtmlEscaped()));
}

bool Weblink::open() {
    QString why;
    if (shell::openLink(m_url, &why)) return true;
    emit linkFailed(why);
    return false;
}

}  // namespace zq::fw
