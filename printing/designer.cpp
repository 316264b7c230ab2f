#include "printing/designer.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "framework/stdforms.h"
#include "platform/report/cursorsource.h"
#include "platform/report/engine.h"
#include "platform/report/error.h"
#include "platform/report/renderer.h"
#include "printing/adjust.h"
#include "runtime/msgbox.h"

namespace zq::printing {

using report::Band;
using report::Item;
using report::ItemKind;
using report::Layout;
using report::ReportError;

namespace {

QByteArray readFile(const QString& path, bool* exists = nullptr) {
    QFile f(path);
    const bool ok = f.open(QIODevice::ReadOnly);
    if (exists) *exists = ok;
    return ok ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) return true;
    if (error) *error = f.errorString();
    return false;
}

QString layoutName(const QString& path) { return QFileInfo(path).completeBaseName(); }

const char* kindName(ItemKind k) {
    static const char* names[] = {"text", "field", "line", "box", "picture", "chart"};
    return names[int(k)];
}

QString num(double v) { return QString::number(v, 'g', 10); }
QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

bool toBool(const QString& s, bool* out) {
    const QString t = s.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String(".t.")) *out = true;
    else if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String(".f.")) *out = false;
    else return false;
    return true;
}

bool toNumber(const QString& s, double* out, double min = 0) {
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (!ok || v < min) return false;
    *out = v;
    return true;
}

QString alignText(report::HAlign a) {
    return a == report::HAlign::Center ? QStringLiteral("center")
           : a == report::HAlign::Right ? QStringLiteral("right")
                                        : QStringLiteral("left");
}

}  // namespace

// ---- LayoutTextEditor ----

LayoutTextEditor::LayoutTextEditor(const QString& path, const QByteArray& text, QWidget* parent)
    : QDialog(parent), m_path(path) {
    setObjectName(QStringLiteral("layouttext"));
    setWindowTitle(QStringLiteral("報表格式文字編輯 - ") + shownPath(path));
    resize(800, 600);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("editbox"));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setPlainText(QString::fromUtf8(text));
    m_edit->document()->setModified(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    auto* checkbtn = new QPushButton(QStringLiteral("檢查"), this);
    checkbtn->setObjectName(QStringLiteral("checkbtn"));
    auto* savebtn = new QPushButton(QStringLiteral("存檔"), this);
    savebtn->setObjectName(QStringLiteral("savebtn"));
    auto* closebtn = new QPushButton(QStringLiteral("離開"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    connect(checkbtn, &QPushButton::clicked, this, [this] {
        const QString e = check();
        m_status->setText(e.isEmpty() ? QStringLiteral("格式正確") : e);
    });
    connect(savebtn, &QPushButton::clicked, this, [this] { save(); });
    connect(closebtn, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(checkbtn);
    buttons->addWidget(savebtn);
    buttons->addWidget(closebtn);
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_edit);
    box->addLayout(buttons);
}

QString LayoutTextEditor::check() const {
    try {
        Layout::fromJson(m_edit->toPlainText().toUtf8(), layoutName(m_path));
    } catch (const ReportError& e) {
        return e.message();
    }
    return {};
}

bool LayoutTextEditor::save() {
    const QString e = check();
    if (!e.isEmpty()) {
        m_status->setText(e);
        msgbox(QStringLiteral("W報表格式有誤,未存檔: ") + e);
        return false;
    }
    QString why;
    if (!writeFile(m_path, m_edit->toPlainText().toUtf8(), &why)) {
        msgbox(QStringLiteral("W報表格式無法存檔(%1): %2").arg(shownPath(m_path), why));
        return false;
    }
    m_edit->document()->setModified(false);
    m_saved = true;
    m_status->setText(QStringLiteral("已存檔"));
    return true;
}

// ---- DesignerWindow ----

DesignerWindow::DesignerWindow(const QString& path, fw::StdForms* data, QWidget* parent)
    : QDialog(parent), m_path(path), m_data(data) {
    setObjectName(QStringLiteral("designer"));
    setWindowTitle(QStringLiteral("報表格式設計 - ") + shownPath(path));
    resize(1100, 750);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("bandtree"));
    m_tree->setHeaderLabels({QStringLiteral("區段/項目"), QStringLiteral("內容")});
    m_props = new QTableWidget(0, 2, this);
    m_props->setObjectName(QStringLiteral("properties"));
    m_props->setHorizontalHeaderLabels({QStringLiteral("屬性"), QStringLiteral("值")});
    m_props->horizontalHeader()->setStretchLastSection(true);
    m_props->verticalHeader()->hide();
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_preview);
    scroll->setWidgetResizable(true);
    m_pageno = new QSpinBox(this);
    m_pageno->setObjectName(QStringLiteral("pageno"));
    m_pageno->setMinimum(1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);

    auto* additem = new QPushButton(QStringLiteral("新增項目"), this);
    additem->setObjectName(QStringLiteral("additembtn"));
    auto* delitem = new QPushButton(QStringLiteral("刪除項目"), this);
    delitem->setObjectName(QStringLiteral("delitembtn"));
    auto* textbtn = new QPushButton(QStringLiteral("文字編輯"), this);
    textbtn->setObjectName(QStringLiteral("textbtn"));
    m_save = new QPushButton(QStringLiteral("存檔"), this);
    m_save->setObjectName(QStringLiteral("savebtn"));
    auto* closebtn = new QPushButton(QStringLiteral("離開"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));

    auto* left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_tree);
    left->addWidget(m_props);
    auto* right = new QWidget(this);
    auto* rightBox = new QVBoxLayout(right);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(QStringLiteral("頁次"), right));
    pageRow->addWidget(m_pageno);
    pageRow->addStretch();
    rightBox->addLayout(pageRow);
    rightBox->addWidget(scroll, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    for (QPushButton* b : {additem, delitem, textbtn, m_save, closebtn}) buttons->addWidget(b);
    auto* box = new QVBoxLayout(this);
    box->addWidget(split, 1);
    box->addLayout(buttons);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { showProperties(); });
    connect(m_props, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        if (m_filling || cell->column() != 1) return;
        const QString name = m_props->item(cell->row(), 0)->text();
        if (!setProperty(name, cell->text())) showProperties();
    });
    connect(m_pageno, &QSpinBox::valueChanged, this, [this] { updatePreview(); });
    connect(additem, &QPushButton::clicked, this, [this] { addItem(); });
    connect(delitem, &QPushButton::clicked, this, [this] { removeItem(); });
    connect(textbtn, &QPushButton::clicked, this, [this] { editText(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(closebtn, &QPushButton::clicked, this, &QDialog::accept);

    // The preview's rows: the window's selected cursor, its other open tables
    // as the sources of relations and lookups.
    if (m_data) {
        db::DataSession& s = m_data->session();
        for (const QString& alias : s.aliases()) {
            db::Cursor* c = s.cursor(alias);
            if (!c) continue;
            try {
                auto src = std::make_unique<report::CursorSource>(*c);
                m_reportData.addSource(alias, src.get());
                if (alias.compare(s.selected(), Qt::CaseInsensitive) == 0) m_reportData.rows = src.get();
                m_sources.push_back(std::move(src));
            } catch (const ReportError&) {
                // a keyset cursor holds one row at a time: not a preview source
            }
        }
    }
    if (!m_reportData.rows) {
        m_sources.push_back(std::make_unique<report::TableRows>(QStringList{}));
        m_reportData.rows = m_sources.back().get();
    }
    load();
}

DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::load() {
    bool exists = false;
    const QByteArray text = readFile(m_path, &exists);
    m_valid = true;
    if (!exists) {
        m_layout = Layout();  // a new layout, written when saved
        m_layout.name = layoutName(m_path);
        m_layout.detail.present = true;
        m_layout.detail.height = 5;
        m_status->setText(QStringLiteral("新報表格式"));
    } else {
        try {
            m_layout = Layout::fromJson(text, layoutName(m_path));
            m_status->clear();
        } catch (const ReportError& e) {
            m_valid = false;
            m_layout = Layout();
            m_status->setText(e.message());
        }
    }
    m_modified = false;
    m_save->setEnabled(m_valid);
    rebuildTree();
    updatePreview();
}

QTreeWidgetItem* DesignerWindow::addBandNode(const QString& key, const QString& caption, const Band& b) {
    auto* node = new QTreeWidgetItem(m_tree, {caption, b.present ? num(b.height) + QStringLiteral(" mm") : QString()});
    node->setData(0, Qt::UserRole, key);
    node->setData(0, Qt::UserRole + 1, -1);
    for (int i = 0; i < b.items.size(); ++i) {
        const Item& it = b.items[i];
        const QString name = it.name.isEmpty() ? QStringLiteral("#%1").arg(i + 1) : it.name;
        const QString what = it.kind == ItemKind::Text ? it.text : it.expr;
        auto* child = new QTreeWidgetItem(node, {QString::fromLatin1(kindName(it.kind)) + u' ' + name, what});
        child->setData(0, Qt::UserRole, key);
        child->setData(0, Qt::UserRole + 1, i);
    }
    return node;
}

void DesignerWindow::rebuildTree() {
    const Node was = current();
    m_tree->blockSignals(true);
    m_tree->clear();
    if (m_valid) {
        auto* page = new QTreeWidgetItem(m_tree, {QStringLiteral("版面設定"), m_layout.page.paper});
        page->setData(0, Qt::UserRole, QStringLiteral("page"));
        page->setData(0, Qt::UserRole + 1, -1);
        addBandNode(QStringLiteral("title"), QStringLiteral("報表抬頭 title"), m_layout.title);
        addBandNode(QStringLiteral("pageHeader"), QStringLiteral("頁首 pageHeader"), m_layout.pageHeader);
        addBandNode(QStringLiteral("columnHeader"), QStringLiteral("欄位標題 columnHeader"), m_layout.columnHeader);
        for (int g = 0; g < m_layout.groups.size(); ++g)
            addBandNode(QStringLiteral("group:%1:header").arg(g),
                        QStringLiteral("群組首 ") + m_layout.groups[g].name, m_layout.groups[g].header);
        addBandNode(QStringLiteral("detail"), QStringLiteral("明細 detail"), m_layout.detail);
        for (int g = int(m_layout.groups.size()) - 1; g >= 0; --g)
            addBandNode(QStringLiteral("group:%1:footer").arg(g),
                        QStringLiteral("群組尾 ") + m_layout.groups[g].name, m_layout.groups[g].footer);
        addBandNode(QStringLiteral("summary"), QStringLiteral("報表總計 summary"), m_layout.summary);
        addBandNode(QStringLiteral("pageFooter"), QStringLiteral("頁尾 pageFooter"), m_layout.pageFooter);
    }
    m_tree->expandAll();
    m_tree->blockSignals(false);
    // Keep the node chosen before, or the first.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == was.band && (*it)->data(0, Qt::UserRole + 1).toInt() == was.item) {
            m_tree->setCurrentItem(*it);
            showProperties();
            return;
        }
    }
    if (m_tree->topLevelItemCount() > 0) m_tree->setCurrentItem(m_tree->topLevelItem(0));
    showProperties();
}

DesignerWindow::Node DesignerWindow::current() const {
    const QTreeWidgetItem* it = m_tree ? m_tree->currentItem() : nullptr;
    if (!it) return {};
    return {it->data(0, Qt::UserRole).toString(), it->data(0, Qt::UserRole + 1).toInt()};
}

Band* DesignerWindow::band(const QString& key) {
    if (key == QLatin1String("title")) return &m_layout.title;
    if (key == QLatin1String("pageHeader")) return &m_layout.pageHeader;
    if (key == QLatin1String("columnHeader")) return &m_layout.columnHeader;
    if (key == QLatin1String("detail")) return &m_layout.detail;
    if (key == QLatin1String("summary")) return &m_layout.summary;
    if (key == QLatin1String("pageFooter")) return &m_layout.pageFooter;
    const QStringList parts = key.split(u':');
    if (parts.size() == 3 && parts[0] == QLatin1String("group")) {
        const int g = parts[1].toInt();
        if (g >= 0 && g < m_layout.groups.size())
            return parts[2] == QLatin1String("header") ? &m_layout.groups[g].header : &m_layout.groups[g].footer;
    }
    return nullptr;
}

void DesignerWindow::showProperties() {
    m_filling = true;
    m_props->setRowCount(0);
    QVector<std::pair<QString, QString>> rows;
    const Node n = current();
    if (n.band == QLatin1String("page")) {
        const report::PageSetup& p = m_layout.page;
        rows = {{"paper", p.paper},          {"width", num(p.width)},   {"height", num(p.height)},
                {"landscape", boolText(p.landscape)}, {"left", num(p.left)}, {"top", num(p.top)},
                {"right", num(p.right)},     {"bottom", num(p.bottom)}, {"copies", QString::number(p.copies)}};
    } else if (Band* b = band(n.band)) {
        if (n.item < 0) {
            rows = {{"present", boolText(b->present)}, {"height", num(b->height)}, {"printWhen", b->printWhen},
                    {"script", b->script}};
            if (n.band.startsWith(QLatin1String("group:")))
                rows.append({"expr", m_layout.groups[n.band.section(u':', 1, 1).toInt()].expr});
        } else if (n.item < b->items.size()) {
            const Item& it = b->items[n.item];
            rows = {{"kind", QString::fromLatin1(kindName(it.kind))},
                    {"name", it.name},
                    {"x", num(it.x)},
                    {"y", num(it.y)},
                    {"width", num(it.width)},
                    {"height", num(it.height)},
                    {"text", it.text},
                    {"expr", it.expr},
                    {"picture", it.picture},
                    {"printWhen", it.printWhen},
                    {"font", it.font},
                    {"align", alignText(it.align)},
                    {"wrap", boolText(it.wrap)},
                    {"stretch", boolText(it.stretch)}};
        }
    }
    m_props->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        auto* key = new QTableWidgetItem(rows[r].first);
        key->setFlags(Qt::ItemIsEnabled);
        m_props->setItem(r, 0, key);
        auto* value = new QTableWidgetItem(rows[r].second);
        if (rows[r].first == QLatin1String("kind")) value->setFlags(Qt::ItemIsEnabled);
        m_props->setItem(r, 1, value);
    }
    m_filling = false;
}

bool DesignerWindow::setProperty(const QString& name, const QString& value) {
    if (!m_valid) return false;
    const Node n = current();
    bool ok = true;
    double d = 0;
    bool flag = false;
    if (n.band == QLatin1String("page")) {
        report::PageSetup& p = m_layout.page;
        if (name == QLatin1String("paper")) ok = value.trimmed().compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0
                                                     ? (p.paper = QStringLiteral("custom"), true)
                                                     : p.setPaper(value.trimmed());
        else if (name == QLatin1String("landscape")) ok = toBool(value, &p.landscape);
        else if (name == QLatin1String("copies")) ok = toNumber(value, &d, 1) && (p.copies = int(d), true);
        else if (name == QLatin1String("width")) ok = toNumber(value, &d, 1) && (p.width = d, true);
        else if (name == QLatin1String("height")) ok = toNumber(value, &d, 1) && (p.height = d, true);
        else if (name == QLatin1String("left")) ok = toNumber(value, &p.left);
        else if (name == QLatin1String("top")) ok = toNumber(value, &p.top);
        else if (name == QLatin1String("right")) ok = toNumber(value, &p.right);
        else if (name == QLatin1String("bottom")) ok = toNumber(value, &p.bottom);
        else ok = false;
    } else if (Band* b = band(n.band)) {
        if (n.item < 0) {
            if (name == QLatin1String("present")) ok = toBool(value, &b->present);
            else if (name == QLatin1String("height")) ok = toNumber(value, &b->height);
            else if (name == QLatin1String("printWhen")) b->printWhen = value.trimmed();
            else if (name == QLatin1String("script")) b->script = value;
            else if (name == QLatin1String("expr") && n.band.startsWith(QLatin1String("group:")))
                m_layout.groups[n.band.section(u':', 1, 1).toInt()].expr = value.trimmed();
            else ok = false;
        } else if (n.item < b->items.size()) {
            Item& it = b->items[n.item];
            if (name == QLatin1String("name")) it.name = value.trimmed();
            else if (name == QLatin1String("x")) ok = toNumber(value, &it.x);
            else if (name == QLatin1String("y")) ok = toNumber(value, &it.y);
            else if (name == QLatin1String("width")) ok = toNumber(value, &it.width);
            else if (name == QLatin1String("height")) ok = toNumber(value, &it.height);
            else if (name == QLatin1String("text")) it.text = value;
            else if (name == QLatin1String("expr")) it.expr = value.trimmed();
            else if (name == QLatin1String("picture")) it.picture = value;
            else if (name == QLatin1String("printWhen")) it.printWhen = value.trimmed();
            else if (name == QLatin1String("font")) {
                const QString f = value.trimmed();
                ok = f.isEmpty() || m_layout.fonts.contains(f);
                if (ok) {
                    it.font = f;
                    it.fontSpec = f.isEmpty() ? m_layout.font : m_layout.fonts.value(f);
                }
            } else if (name == QLatin1String("align")) {
                const QString a = value.trimmed().toLower();
                if (a == QLatin1String("left")) it.align = report::HAlign::Left;
                else if (a == QLatin1String("center")) it.align = report::HAlign::Center;
                else if (a == QLatin1String("right")) it.align = report::HAlign::Right;
                else ok = false;
            } else if (name == QLatin1String("wrap")) ok = toBool(value, &flag) && (it.wrap = flag, true);
            else if (name == QLatin1String("stretch")) ok = toBool(value, &flag) && (it.stretch = flag, true);
            else ok = false;
        } else {
            ok = false;
        }
    } else {
        ok = false;
    }
    if (!ok) {
        m_status->setText(QStringLiteral("屬性 %1 的值不正確: %2").arg(name, value));
        return false;
    }
    m_modified = true;
    rebuildTree();
    updatePreview();
    return true;
}

void DesignerWindow::addItem() {
    const Node n = current();
    Band* b = band(n.band);
    if (!m_valid || !b) return;
    Item it;
    it.kind = ItemKind::Text;
    it.text = QStringLiteral("文字");
    it.width = 30;
    it.height = 5;
    it.fontSpec = m_layout.font;
    b->present = true;
    if (b->height < it.height) b->height = it.height;
    b->items.append(it);
    m_modified = true;
    rebuildTree();
    for (QTreeWidgetItemIterator i(m_tree); *i; ++i)
        if ((*i)->data(0, Qt::UserRole).toString() == n.band &&
            (*i)->data(0, Qt::UserRole + 1).toInt() == int(b->items.size()) - 1)
            m_tree->setCurrentItem(*i);
    updatePreview();
}

void DesignerWindow::removeItem() {
    const Node n = current();
    Band* b = band(n.band);
    if (!m_valid || !b || n.item < 0 || n.item >= b->items.size()) return;
    b->items.removeAt(n.item);
    m_modified = true;
    rebuildTree();
    updatePreview();
}

bool DesignerWindow::save() {
    if (!m_valid) return false;
    QString why;
    if (!m_layout.save(m_path, &why)) {
        msgbox(QStringLiteral("W報表格式無法存檔(%1): %2").arg(shownPath(m_path), why));
        return false;
    }
    m_modified = false;
    m_status->setText(QStringLiteral("已存檔"));
    return true;
}

void DesignerWindow::editText() {
    // Unsaved changes of the tree go into the text, so nothing is lost.
    const QByteArray text = m_valid && m_modified ? m_layout.toJson() : readFile(m_path);
    LayoutTextEditor editor(m_path, text, this);
    runEditor(editor);
    if (editor.saved()) load();
}

void DesignerWindow::updatePreview() {
    m_previewError.clear();
    m_pages = 0;
    if (!m_valid) {
        m_preview->clear();
        m_previewError = m_status->text();
        return;
    }
    try {
        report::RunOptions opts;
        const report::Document doc = report::paginate(m_layout, m_reportData, opts);
        m_pages = doc.pageCount();
        m_pageno->blockSignals(true);
        m_pageno->setMaximum(qMax(1, m_pages));
        m_pageno->blockSignals(false);
        const int index = qMin(m_pageno->value(), qMax(1, m_pages)) - 1;
        if (m_pages > 0)
            m_preview->setPixmap(QPixmap::fromImage(report::Renderer(doc, report::FontTarget::Screen).image(index, 72)));
        else
            m_preview->clear();
    } catch (const ReportError& e) {
        m_previewError = e.text();
        m_preview->clear();
        m_status->setText(m_previewError);
    }
}

void DesignerWindow::done(int result) {
    if (m_modified) {
        const int a = msgbox(QStringLiteral("Z報表格式已修改,是否存檔?"));
        if (a == IdCancel) return;
        if (a == IdYes && !save()) return;
    }
    QDialog::done(result);
}

}  // namespace zq::printing
