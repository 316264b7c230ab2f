/*
 * Builds two dial windows and the parts they are made of. Callout copies the caller's numbers into
 * a read-only DialList, while Phonecall fills an editable one from a customer search and also
 * dials from its own number field. A DialList keeps its numbers in a temporary table in the
 * window's session and lays a button over each row of the grid. Row buttons and the number field
 * both end in dialOut(). The list reaches its table through the window, so it depends on the
 * window's session being open.
 */
#include "relations/dial.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "relations/calltables.h"
#include "relations/svevent.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::relations {

namespace {

const QString kTel = QStringLiteral("tel");

fw::Scmdbtn* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new fw::Scmdbtn(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

fw::Getkey* textField(QWidget* parent, const QString& name, const QString& caption, int width) {
    return plainField(parent, name, caption, db::FieldType::C, width);
}

fw::Textget* memoBox(QWidget* parent, QBoxLayout* layout, const QString& name, const QString& caption) {
    layout->addWidget(new QLabel(caption, parent));
    auto* t = new fw::Textget(parent);
    t->setObjectName(name);
    t->penablephrase = true;
    layout->addWidget(t);
    return t;
}

// The exit button is connected here, but the send button is returned unconnected: the caller has
// to attach the action.
fw::Scmdbtn* sendButtons(fw::StdForms* window, QBoxLayout* layout, const QString& sendCaption,
                         const QString& exitCaption) {
    auto* buttons = new QHBoxLayout;
    auto* sendButton = button(window->form(), QStringLiteral("sendbtn"), sendCaption);
    auto* exit = button(window->form(), QStringLiteral("exitbtn"), exitCaption);
    QObject::connect(exit, &QPushButton::clicked, window, &fw::StdForms::release);
    buttons->addWidget(sendButton);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    return sendButton;
}

// The code field takes 10 bytes, the same length to which searchCaller() cuts the code.
CallerFields::CallerFields(QWidget* form, QBoxLayout* layout)
    : code(textField(form, QStringLiteral("ctmno"), QStringLiteral("代        號"), 10)),
      name(textField(form, QStringLiteral("ctmname"), QStringLiteral("名　　稱"), 50)),
      tel(textField(form, QStringLiteral("tel"), QStringLiteral("電        話"), 20)),
      address(textField(form, QStringLiteral("addressc"), QStringLiteral("公司地址"), 50)) {
    for (QWidget* f : {code, name, tel, address}) layout->addWidget(f);
}

CallerSearch CallerFields::search() const {
    return {code->text1()->text(), name->text1()->text(), tel->text1()->text(), address->text1()->text()};
}

void CallerFields::clear() {
    for (fw::Getkey* f : {code, name, tel, address}) f->text1()->setValue(QString());
}

// ---- DialList ----

DialList::DialList(fw::StdForms* window, bool editable) : QObject(window), m_window(window) {
    m_path = rt::tempfile(QStringLiteral("F"));
    // The alias is read straight after tempfile() and kept, since both the grid and rows() find
    // the work table by it.
    m_alias = rt::state()._xalias.toLower();
    rt::createdbf(window->session(), m_path, {QStringLiteral("tel C(30)"), QStringLiteral("rem C(30)")});
    m_grid = new fw::Xbrowse(window->form(), QStringLiteral("xbrowse1"));
    m_grid->pbrowselect = m_alias;
    // The dial column has no field in the table. Its compute function returns an empty text, and
    // placeButtons() covers the cell with a button.
    m_grid->setColumns({{.field = kTel, .caption = QStringLiteral("電話"), .chars = 30, .readOnly = !editable},
                        {QStringLiteral("dialbtn"), QStringLiteral("撥號"), 4, QString(),
                         [](const db::Cursor&, const QVector<QVariant>&) { return QString(); }}});
    for (QWidget* b : {static_cast<QWidget*>(m_grid->scmdbtn1()), static_cast<QWidget*>(m_grid->scmdbtn2()),
                       static_cast<QWidget*>(m_grid->scmdbtn3())})
        b->hide();
    connect(m_grid, &fw::Xbrowse::rowAppended, this, &DialList::placeButtons);
    // The work table goes with the window's set of open tables.
    connect(window, &fw::StdForms::sessionEnding, this, [this] { rt::erasetemp(m_window->session(), m_path); });
    placeButtons();
}

// This is the grid's own table, so moving its row pointer here moves it for every user of the
// cursor.
db::Cursor& DialList::rows() const { return m_window->session().at(m_alias); }

void DialList::setNumbers(const QStringList& numbers) {
    db::Cursor& c = rows();
    // Removes the first row until none is left. With three rows the loop runs three times, and on
    // an empty table not at all.
    while (c.rowCount() > 0) {
        c.top();
        c.remove();
    }
    for (const QString& n : numbers) {
        c.append();
        c.setValue(kTel, n);
    }
    c.top();
    m_grid->refresh();
    // Filling the table and refreshing can leave rows without a button, so the buttons are
    // completed last.
    placeButtons();
}

// Leaves the row pointer on the last row; the position before the call is not restored.
QStringList DialList::numbers() const {
    QStringList out;
    db::Cursor& c = rows();
    for (int i = 0; i < c.rowCount(); ++i) {
        c.gotoRow(i);
        out << c.text(kTel);
    }
    return out;
}

QPushButton* DialList::dialButton(int row) const {
    QAbstractItemModel* m = m_grid->model();
    const int col = m_grid->modelColumn(2);
    if (!m || col < 0 || row < 0 || row >= m->rowCount()) return nullptr;
    return qobject_cast<QPushButton*>(m_grid->grid1()->indexWidget(m->index(row, col)));
}

// Can be called at any time and repeatedly: it fills in missing buttons and keeps those that
// exist. Without a model it does nothing.
void DialList::placeButtons() {
    QAbstractItemModel* m = m_grid->model();
    if (!m) return;
    // When the grid has a new model, the signals of the old one are dropped and the new one is
    // connected once. Without this test each call would add another set of connections. m_model is
    // a QPointer, so it turns null by itself if the old model is deleted.
    if (m != m_model) {
        if (m_model) disconnect(m_model, nullptr, this, nullptr);
        m_model = m;
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(m, signal, this, [this] { placeButtons(); });
        connect(m, &QAbstractItemModel::modelReset, this, &DialList::placeButtons);
        connect(m, &QAbstractItemModel::layoutChanged, this, &DialList::placeButtons);
    }
    const int col = m_grid->modelColumn(2);
    if (col < 0) return;
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex at = m->index(row, col);
        if (m_grid->grid1()->indexWidget(at)) continue;
        auto* b = new QPushButton;
        b->setObjectName(QStringLiteral("dialbtn"));
        fw::setPicture(b, QStringLiteral("zqdial.bmp"));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The row is worked out at the click from where the button now stands, not remembered
            // from its creation, because rows removed above move it. A button made for row 2 dials
            // row 1 once row 0 is gone. Model rows and table rows must therefore be in the same
            // order.
            const QModelIndex here = m_grid->grid1()->indexAt(b->geometry().center());
            const int r = here.isValid() ? here.row() : -1;
            db::Cursor& c = rows();
            if (r >= 0 && c.gotoRow(r)) dialOut(c.text(kTel));
        });
        // The view takes ownership of the button, which is why it was created without a parent.
        m_grid->grid1()->setIndexWidget(at, b);
    }
}

// ---- Callout ----

Callout::Callout(const rt::WindowArgs& args) : StdForms(QStringLiteral("callout")) {
    setWindowTitle(QStringLiteral("電話撥號群組視窗"));
    pxytype = 5;
    auto* l = new QVBoxLayout(form());
    m_list = new DialList(this, false);
    l->addWidget(m_list->grid());
    QStringList numbers;
    // If the caller named no table, or one without a tel column, numbers stays empty and the
    // window opens with an empty list. Rows are copied as they are, blank ones included.
    if (db::Cursor* c = fw::callerRows(); c && c->has(kTel))
        for (int i = 0; i < c->rowCount(); ++i) {
            c->gotoRow(i);
            numbers << c->text(kTel);
        }
    m_list->setNumbers(numbers);
    auto* close = button(form(), QStringLiteral("exitbtn"), QString());
    fw::setPicture(close, QStringLiteral("zqclose2.bmp"));
    connect(close, &QPushButton::clicked, this, &StdForms::release);
    l->addWidget(close, 0, Qt::AlignRight);
    resize(420, 320);
    initialize(args);
}

// ---- Phonecall ----

Phonecall::Phonecall(const rt::WindowArgs& args) : StdForms(QStringLiteral("phonecall")) {
    setWindowTitle(QStringLiteral("電話撥號視窗"));
    pxytype = 5;
    auto* l = new QVBoxLayout(form());

    auto* top = new QHBoxLayout;
    m_number = textField(form(), QStringLiteral("telno"), QStringLiteral("撥出號碼"), 30);
    top->addWidget(m_number);
    auto* dialButton = button(form(), QStringLiteral("dialbtn"), QStringLiteral("撥號"));
    connect(dialButton, &QPushButton::clicked, this, &Phonecall::dial);
    top->addWidget(dialButton);
    l->addLayout(top);

    auto* pad = new QGridLayout;
    const QString keys = QStringLiteral("123456789*0#");
    // Three keys to a row: the star has index 9 and lands in row 3, column 0, with 0 and the hash
    // beside it. The star and the hash get spelled-out object names.
    for (int i = 0; i < keys.size(); ++i) {
        const QChar k = keys[i];
        const QString name = k == u'*' ? QStringLiteral("keystar") : k == u'#' ? QStringLiteral("keyhash") : QStringLiteral("key") + k;
        auto* b = button(form(), name, QString(k));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, k] { key(k); });
        pad->addWidget(b, i / 3, i % 3);
    }
    l->addLayout(pad);

    // The struct holds plain pointers to the fields, so destroying it does not delete them.
    m_caller = std::make_unique<CallerFields>(form(), l);
    auto* row = new QHBoxLayout;
    auto* searchButton = button(form(), QStringLiteral("searchbtn"), QStringLiteral("查客戶"));
    auto* clearButton = button(form(), QStringLiteral("clearbtn"), QStringLiteral("清除"));
    connect(searchButton, &QPushButton::clicked, this, &Phonecall::search);
    connect(clearButton, &QPushButton::clicked, this, &Phonecall::clear);
    row->addWidget(searchButton);
    row->addWidget(clearButton);
    row->addStretch();
    l->addLayout(row);

    m_list = new DialList(this, true);
    l->addWidget(m_list->grid());
    auto* exit = button(form(), QStringLiteral("exitbtn"), QStringLiteral("離開"));
    connect(exit, &QPushButton::clicked, this, &StdForms::release);
    l->addWidget(exit, 0, Qt::AlignRight);
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

Phonecall::~Phonecall() { rt::state()._xtelstatus = 0; }

void Phonecall::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    // Only the first showing sets the focus; later ones leave it where the user had it.
    if (m_focused) return;
    m_focused = true;
    m_number->text1()->setFocus(Qt::OtherFocusReason);
}

void Phonecall::key(QChar c) {
    fw::FieldEdit* t = m_number->text1();
    // The text is trimmed first so that the new character follows the last digit and not trailing
    // blanks: "02 " and 5 give "025". The character goes to the end wherever the text cursor
    // stood, and end() then puts the cursor behind it.
    t->setValue(t->text().trimmed() + c);
    t->setFocus(Qt::OtherFocusReason);
    t->end(false);
}

void Phonecall::dial() {
    const QString number = m_number->text1()->text().trimmed();
    if (!number.isEmpty()) dialOut(number);
}

// A cancelled search or a customer without numbers returns early and leaves the list and the
// number field as they were. Otherwise the list shows all the numbers, and the first is also put
// in the field, ready for dial().
void Phonecall::search() {
    const QString code = searchCaller(this, m_caller->search());
    if (code.isEmpty()) return;
    const QStringList numbers = customerNumbers(code);
    if (numbers.isEmpty()) return;
    m_list->setNumbers(numbers);
    m_number->text1()->setValue(numbers.first().trimmed());
}

void Phonecall::clear() {
    m_caller->clear();
    m_number->text1()->setValue(QString());
    m_list->setNumbers({});
}

QWidget* makeCallout(const rt::WindowArgs& args) {
    auto* w = new Callout(args);
    w->setMinMaxButtons(false);
    return fw::asModal(w);
}

QWidget* makePhonecall(const rt::WindowArgs& args) {
    auto* w = new Phonecall(args);
    w->setMinMaxButtons(false);
    return fw::asModal(w);
}

}  // namespace zq::relations
