#include "framework/xbrowse.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSet>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"
#include "platform/report/picture.h"
#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::fw {

using db::FieldType;

namespace {

// The grid whose cellLeft is out: it stays where it is moving to.
const Xbrowse* g_leaving = nullptr;

bool numeric(const db::FieldDef& f) { return f.type == FieldType::N || f.type == FieldType::I; }

// Blank, or a number as a cell takes it.
bool readsAsNumber(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || Decimal::parse(t).has_value();
}

// The line-number column: a numeric line_no, else a numeric no; -1 when none.
int lineNumberColumn(const db::Cursor& c) {
    for (const char* name : {"line_no", "no"}) {
        const int i = c.columnIndex(QLatin1String(name));
        if (i >= 0 && numeric(c.columns()[i].def)) return i;
    }
    return -1;
}

// A header of fixed breadth: its size hint is that breadth, where Qt's
// measures the captions of up to 200 sections each time the rows change.
class FixedHeader : public QHeaderView {
public:
    FixedHeader(Qt::Orientation o, QWidget* parent) : QHeaderView(o, parent) {
        setSectionsClickable(true);
        setHighlightSections(true);
        setSectionResizeMode(QHeaderView::Fixed);
    }
    QSize sizeHint() const override {
        const bool across = orientation() == Qt::Horizontal;
        const int breadth = across ? minimumHeight() : minimumWidth();
        if (breadth != (across ? maximumHeight() : maximumWidth())) return QHeaderView::sizeHint();
        return across ? QSize(defaultSectionSize(), breadth) : QSize(breadth, defaultSectionSize());
    }
};

using Values = QVector<QVariant>;

Values blankRow(const db::Cursor& c) {
    Values v;
    for (const db::CursorColumn& col : c.columns()) v << col.def.emptyValue();
    return v;
}

}  // namespace

bool renumberLines(db::Cursor& cursor) {
    const int col = lineNumberColumn(cursor);
    if (col < 0) return false;
    const int n = cursor.rowsInOrder();
    for (int i = 0; i < n; ++i) {
        cursor.gotoRow(i);
        cursor.setValue(col, QVariant::fromValue(Decimal(i + 1)));
    }
    cursor.bottom();
    cursor.skip(1);
    return true;
}

void numberAddedLine(db::Cursor& cursor) {
    const int col = lineNumberColumn(cursor);
    if (col < 0 || !cursor.hasRow()) return;
    const db::FieldDef& f = cursor.columns()[col].def;
    auto number = [&f](const QVariant& v) {
        const QVariant n = f.normalize(v);
        return f.type == FieldType::I ? Decimal(n.toLongLong()) : n.value<Decimal>();
    };
    if (!number(cursor.value(col)).isZero()) return;
    Decimal highest;
    for (int i = 0; i < cursor.rowsInOrder(); ++i) highest = std::max(highest, number(cursor.rowInOrder(i).values.value(col)));
    cursor.setValue(col, QVariant::fromValue(highest + Decimal(1)));
}

bool roomForLine(const db::Cursor& cursor) {
    const int col = lineNumberColumn(cursor);
    if (col < 0) return true;
    const db::FieldDef& f = cursor.columns()[col].def;
    bool ok = true;
    f.normalize(QVariant::fromValue(Decimal(cursor.rowsInOrder() + 1)), &ok);
    if (!ok) msgbox(txt(u"W明細已達 %1 筆上限,不可再增加").arg(cursor.rowsInOrder()));
    return ok;
}

bool Xbrowse::fitsPicture(const QString& picture, const QString& text) {
    QString t = text.trimmed();
    int pos = 0;
    return PictureValidator(picture).validate(t, pos) == QValidator::Acceptable;
}

// ---- The grid's model: the cursor's columns, then the computed ones ----

class Xbrowse::GridModel : public ComputedModel {
public:
    using ComputedModel::ComputedModel;

    // Tooltips by model column.
    void setTips(QHash<int, QString> tips) { m_tips = std::move(tips); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ToolTipRole) return m_tips.value(index.column());
        return ComputedModel::data(index, role);
    }

private:
    QHash<int, QString> m_tips;
};

// ---- The cells' editors ----

// Refuses an editor in a read-only column, writes the typing through to the
// cursor as it is typed, and carries the function keys and Enter.
class Xbrowse::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(Xbrowse* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (!editable(index)) return nullptr;
        const GridColumn* gc = columnOf(index);
        const db::FieldDef* f = fieldOf(index);
        QWidget* editor = nullptr;
        if (gc && gc->lookup) {
            auto* box = new Bgetkey(parent);
            box->pshowform = gc->lookup->pshowform;
            box->pshowselect = gc->lookup->pshowselect;
            box->pshoworder = gc->lookup->pshoworder;
            box->pshowkey = gc->lookup->pshowkey;
            box->pexitcond = gc->lookup->pexitcond;
            if (f) box->setFieldDef(*f);
            box->setFrame(false);
            editor = box;
        } else if (f && f->type == FieldType::D && !(gc && showsOwnText(*gc))) {
            // A date is typed as in a date field.
            auto* date = new FieldEdit(parent);
            date->setFieldDef(*f);
            date->setFrame(false);
            editor = date;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        if (!editor) return nullptr;
        editor->setObjectName(QStringLiteral("text1"));
        installFunctionKeys(editor);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (gc && !gc->picture.isEmpty())
                // Any number shape is taken; whether it fits is decided when the cell is left.
                line->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), line));
            else if (f && f->type == FieldType::C && !qobject_cast<Bgetkey*>(line))
                line->setValidator(new Big5WidthValidator(f->width, line));
            auto* self = const_cast<Delegate*>(this);
            connect(line, &QLineEdit::textEdited, self, [self, line] {
                self->m_writing = true;
                emit self->commitData(line);
                self->m_writing = false;
            });
        }
        auto* self = const_cast<Delegate*>(this);
        self->m_refused = QPersistentModelIndex();
        self->m_editor = editor;
        self->m_clear = m_keyOpening && qobject_cast<QLineEdit*>(editor);
        self->m_index = index;
        self->m_dateEditor = f && f->type == FieldType::D && !(gc && gc->lookup) ? editor : nullptr;
        self->m_original = m_dateEditor ? m_owner->m_model->value(index) : index.data(Qt::EditRole);
        self->m_pictureEditor = gc && !gc->picture.isEmpty() ? editor : nullptr;
        self->m_picture = gc ? gc->picture : QString();
        self->m_shownText.clear();
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (m_writing) return;  // the value came from this editor
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && m_clear && editor == m_editor) {
            // Opened by a typed key: the key takes the place of the cell's text.
            auto* self = const_cast<Delegate*>(this);
            self->m_clear = false;
            line->clear();
            return;
        }
        // A value put in while the editor is open (a fill by the window) stays selected when the
        // text was: the next key replaces it.
        const bool selected = line && !line->text().isEmpty() && line->selectedText() == line->text();
        if (line && editor == m_pictureEditor) {
            // The number with the picture's decimals, as the cell shows it.
            const int places = PictureValidator(m_picture).decimalPlaces();
            const Decimal d = Decimal::parse(index.data(Qt::EditRole).toString().trimmed()).value_or(Decimal());
            line->setText(d.rounded(places).toString(places));
            const_cast<Delegate*>(this)->m_shownText = line->text();
        } else if (editor == m_dateEditor) {
            static_cast<FieldEdit*>(editor)->setValue(m_owner->m_model->value(index));
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
        if (selected) line->selectAll();
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (editor == m_dateEditor) {
            // Written once it reads as a date (or is blank); what it refuses is checked as the cell is left.
            bool ok = true;
            const QVariant date = static_cast<FieldEdit*>(editor)->value(&ok);
            if (ok) model->setData(index, date);
            return;
        }
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && editor == m_pictureEditor && line->text() != m_shownText &&
            !fitsPicture(m_picture, line->text())) {
            // Never cut to the picture: while typing nothing is written, at the end the value is refused.
            if (m_writing) return;
            auto* self = const_cast<Delegate*>(this);
            msgbox(txt(u"W輸入的數值不合格式 %1,請重新輸入").arg(m_picture));
            line->setText(self->m_shownText);
            model->setData(index, m_original);
            return;
        }
        const db::FieldDef* f = fieldOf(index);
        if (line && f && numeric(*f) && editor != m_pictureEditor && m_writing && !readsAsNumber(line->text()))
            return;  // not a number yet: nothing written while it is typed
        if (line && f && f->type == FieldType::N && line->text() != m_shownText) {
            // A number the picture takes but the column cannot hold: refused, never left at what fitted last.
            bool fits = true;
            if (const auto typed = Decimal::parse(line->text().trimmed())) f->normalize(QVariant::fromValue(*typed), &fits);
            if (!fits) {
                if (m_writing) return;
                msgbox(u'W' + f->rangeMessage());
                line->setText(m_shownText.isEmpty() ? m_original.toString() : m_shownText);
                model->setData(index, m_original);
                return;
            }
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (!editable(index)) return false;  // a read-only check box stays as it is
        if (index.flags() & Qt::ItemIsUserCheckable) {
            // A click anywhere in the cell, or Space, toggles the box.
            bool toggle = false;
            switch (event->type()) {
            case QEvent::MouseButtonDblClick: return true;
            case QEvent::MouseButtonRelease: {
                const auto* me = static_cast<QMouseEvent*>(event);
                toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
                break;
            }
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                toggle = key == Qt::Key_Space || key == Qt::Key_Select;
                break;
            }
            default: return false;
            }
            if (!toggle) return false;
            const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return model->setData(index, int(ticked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // Writes and closes the open editor.
    void commitAndClose() {
        if (!m_editor || !m_editor->isVisible()) return;  // none, or already closed by the view
        QWidget* e = m_editor;
        m_editor = nullptr;
        emit commitData(e);
        emit closeEditor(e, QAbstractItemDelegate::NoHint);
    }
    // The open editor's checks as if it were left; false when it refused
    // (its message shown, its focus kept).
    bool checkOpen() {
        if (!m_editor || !m_editor->isVisible()) return true;
        return checkCell(m_editor, true);
    }
    // Closes the open editor without writing.
    void dropEditor() {
        if (!m_editor || !m_editor->isVisible()) return;
        QWidget* e = m_editor;
        m_editor = nullptr;
        emit closeEditor(e, QAbstractItemDelegate::RevertModelCache);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* box = object == m_editor ? qobject_cast<Bgetkey*>(object) : nullptr;
        if (object == m_editor && m_lookupBusy) {
            // The pick window or the check's message has the focus for a moment: the cell stays open.
            if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) return true;
        }
        if (box && event->type() == QEvent::MouseButtonDblClick) {
            runLookup(box);
            return true;
        }
        // Over the open editor, a double-click or a right-click is the cell's.
        if (const bool right = event->type() == QEvent::ContextMenu;
            object == m_editor && m_index.isValid() && (right || event->type() == QEvent::MouseButtonDblClick))
            if (const auto act = m_owner->cellAction(m_index.column(), right)) {
                act();
                return true;
            }
        if (object == m_editor && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
            !checkCell(static_cast<QWidget*>(object), false)) {
            // Left for another cell with a value it refused: the cell keeps its value from before,
            // and its column's leave rule does not run.
            m_refused = m_index;
            if (object == m_dateEditor)
                static_cast<FieldEdit*>(object)->setValue(m_original);
            else if (auto* line = qobject_cast<QLineEdit*>(object))
                line->setText(m_original.toString());
            if (m_index.isValid())
                if (auto* m = const_cast<QAbstractItemModel*>(m_index.model())) m->setData(m_index, m_original);
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (box && key == Qt::Key_F2 && !(static_cast<QKeyEvent*>(event)->modifiers() &
                                              (Qt::ControlModifier | Qt::AltModifier))) {
                runLookup(box);
                return true;
            }
            if (object == m_editor &&
                (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
                !checkCell(static_cast<QWidget*>(object), true))
                return true;  // refused: the focus stays in the cell
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && object == m_editor) {
                commitAndClose();
                m_owner->enterPressed();
                return true;
            }
            if (key == Qt::Key_Escape && object == m_editor && m_index.isValid()) {
                // The typing went through to the cursor: put the value back.
                if (auto* m = const_cast<QAbstractItemModel*>(m_index.model())) m->setData(m_index, m_original);
            }
            if ((key == Qt::Key_F3 || key == Qt::Key_F4) && object == m_editor) {
                // The typed value is in the cursor before Save or Undo runs.
                emit commitData(static_cast<QWidget*>(object));
                return false;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    bool editable(const QModelIndex& index) const {
        const int n = m_owner->shownNumber(index.column());
        return n > 0 && m_owner->columnEditable(n);
    }
    const GridColumn* columnOf(const QModelIndex& index) const { return m_owner->column(m_owner->shownNumber(index.column())); }
    // The cell's checks as it is left: the code box's lookup, then the
    // column's own; their messages shown once, the cell's focus kept
    // meanwhile. A refused cell that stays open has its text selected.
    bool checkCell(QWidget* editor, bool staying) {
        auto* field = qobject_cast<FieldEdit*>(editor);  // a code or a date
        auto* line = qobject_cast<QLineEdit*>(editor);
        const GridColumn* gc = m_index.isValid() ? columnOf(m_index) : nullptr;
        if (const db::FieldDef* f = m_index.isValid() ? fieldOf(m_index) : nullptr;
            line && !field && editor != m_pictureEditor && f && numeric(*f) && !readsAsNumber(line->text())) {
            // Refused as the header's number fields refuse it, never dropped;
            // what the typing wrote before goes back to the value from before.
            m_lookupBusy = true;
            msgbox(u'W' + f->rangeMessage());
            m_lookupBusy = false;
            if (auto* m = const_cast<QAbstractItemModel*>(m_index.model())) {
                m_writing = true;
                m->setData(m_index, m_original);
                m_writing = false;
            }
            if (staying && editor == m_editor) {
                editor->setFocus(Qt::OtherFocusReason);
                line->selectAll();
            }
            return false;
        }
        if (field && !field->canEnter()) return true;
        if (!field && !(gc && gc->valid && line)) return true;
        m_lookupBusy = true;
        bool ok = !field || field->valid();
        if (ok && gc && gc->valid && line) {
            const QString typed = line->text();
            const std::optional<QString> kept = gc->valid(typed);
            ok = kept.has_value();
            if (ok && *kept != typed && editor == m_editor) {
                line->setText(*kept);
                m_writing = true;
                emit commitData(editor);
                m_writing = false;
            }
        }
        m_lookupBusy = false;
        if (!ok && staying && editor == m_editor) {
            editor->setFocus(Qt::OtherFocusReason);
            if (line) line->selectAll();
        }
        return ok;
    }
    // The pick window; its answer goes into the cell.
    void runLookup(Bgetkey* box) {
        m_lookupBusy = true;
        box->lookup();
        m_lookupBusy = false;
        if (box != m_editor) return;
        m_writing = true;
        emit commitData(box);
        m_writing = false;
        box->setFocus(Qt::OtherFocusReason);
    }
    const db::FieldDef* fieldOf(const QModelIndex& index) const {
        db::CursorModel* m = m_owner->m_model.get();
        const int c = m ? m->cursorColumn(index.column()) : -1;
        return c < 0 ? nullptr : &m->cursor().columns()[c].def;
    }

    Xbrowse* m_owner;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_index;  // the cell being edited and its value before
    QVariant m_original;
    QPointer<QWidget> m_pictureEditor;  // the editor of a picture cell
    QPointer<QWidget> m_dateEditor;     // the editor of a date cell
    QString m_picture;    // its number picture
    QString m_shownText;  // the editor's text as it opened (picture cells)
    bool m_writing = false;
    bool m_lookupBusy = false;
    bool m_clear = false;  // the open editor's text gives way to the key that opened it

public:
    bool m_keyOpening = false;  // an editor made now is opened by a typed key
    // The cell whose value its checks refused as a click took the focus away.
    QPersistentModelIndex m_refused;
    // The open editor, or nullptr.
    QWidget* editor() const { return m_editor && m_editor->isVisible() ? m_editor.data() : nullptr; }
    // The pick window of the open code cell.
    void lookupOpenCell() {
        if (auto* box = qobject_cast<Bgetkey*>(editor())) runLookup(box);
    }
    bool cellEditable(const QModelIndex& index) const { return editable(index); }
};

void Xbrowse::leaveCell(const QModelIndex& cell, int n) {
    const bool refused = m_delegate->m_refused.isValid() && m_delegate->m_refused == cell;
    m_delegate->m_refused = QPersistentModelIndex();
    const GridColumn* gc = column(n);
    if (gc && gc->left && !refused && inputAllowed() && lineCursor() && lineCursor()->hasRow()) gc->left();
    emit cellLeft(cell.row(), n);
}

// ---- XbrowseGrid ----

XbrowseGrid::XbrowseGrid(Xbrowse* owner) : QTableView(owner), m_owner(owner) {
    setObjectName(QStringLiteral("grid1"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setFixedHeight(fontMetrics().height() + 8);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(u'W') * 2);  // the record mark
    installFunctionKeys(this);
}

void XbrowseGrid::keyPressEvent(QKeyEvent* e) {
    if (!(e->modifiers() & ~Qt::KeypadModifier)) {
        switch (e->key()) {
        case Qt::Key_Down: {
            QAbstractItemModel* m = model();
            const bool atBottom = !m || m->rowCount() == 0 ||
                                  (currentIndex().row() == m->rowCount() - 1 && !m->canFetchMore({}));
            if (atBottom && m_owner->appendAtBottom()) {
                e->accept();
                return;
            }
            // The last line read so far: the next ones are read first.
            if (m && currentIndex().isValid() && currentIndex().row() == m->rowCount() - 1 && m->canFetchMore({}))
                m->fetchMore({});
            break;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (state() != EditingState) {
                m_owner->enterPressed();
                e->accept();
                return;
            }
            break;
        case Qt::Key_F2:
            if (state() != EditingState && m_owner->openCodeCell(currentIndex())) {
                e->accept();
                return;
            }
            break;
        default: break;
        }
    }
    QTableView::keyPressEvent(e);
}

bool XbrowseGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == SelectedClicked) {
        // The view's own delay would refuse a key typed before it ends: the grid waits itself.
        // The cell's delegate sees the click first (a check box toggles).
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(index);
        if (QAbstractItemDelegate* d = itemDelegateForIndex(index);
            event && d && index.isValid() && d->editorEvent(event, model(), option, index)) {
            update(index);
            return true;
        }
        if (m_afterDoubleClick || !m_pressedSelected || !(editTriggers() & SelectedClicked)) {
            m_afterDoubleClick = false;
            return false;
        }
        m_clicked = index;
        m_clickEdit.start(QApplication::doubleClickInterval(), this);
        return true;
    }
    m_clickEdit.stop();
    m_owner->m_delegate->m_keyOpening = trigger == AnyKeyPressed;
    const bool opened = QTableView::edit(index, trigger, event);
    m_owner->m_delegate->m_keyOpening = false;
    if (opened && trigger != AnyKeyPressed)
        if (auto* line = qobject_cast<QLineEdit*>(m_owner->m_delegate->editor())) line->selectAll();
    return opened;
}

QModelIndex XbrowseGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if ((action != MoveNext && action != MovePrevious) || !m_owner->inputAllowed())
        return QTableView::moveCursor(action, modifiers);
    // Tab and Backtab go from cell to cell that takes input, row after row.
    const QModelIndex now = currentIndex();
    const QModelIndex next = m_owner->nextEditable(now, action == MoveNext);
    if (!next.isValid() && now.isValid() && action == MoveNext) {
        // Tab from the last cell that takes input: the cell stays current, but
        // its typing counts as left (totals and the line's rules run).
        QTimer::singleShot(0, this, [this, now = QPersistentModelIndex(now)] {
            auto* m = qobject_cast<db::CursorModel*>(model());
            const int n = m_owner->shownNumber(now.column());
            if (!now.isValid() || currentIndex() != now || !m || n <= 0) return;
            const Xbrowse* outer = g_leaving;
            g_leaving = m_owner;
            m_owner->leaveCell(now, n);
            g_leaving = outer;
        });
    }
    return next.isValid() ? next : now;
}

void XbrowseGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    m_clickEdit.stop();
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
    auto* m = qobject_cast<db::CursorModel*>(model());
    if (const int n = previous.isValid() && previous != current ? m_owner->shownNumber(previous.column()) : 0;
        n > 0 && m && previous.row() < m->rowCount()) {
        // On the row left, also when a row was appended below it.
        db::Cursor& c = m->cursor();
        const int at = c.currentIndex();
        if (at != previous.row()) c.gotoRow(previous.row());
        // A refresh by the window meanwhile does not pull the grid back to the row left.
        const Xbrowse* outer = g_leaving;
        g_leaving = m_owner;
        m_owner->leaveCell(previous, n);
        g_leaving = outer;
        if (at >= 0 && c.currentIndex() != at) c.gotoRow(at);
    }
    if (m && m->currentRow() != current.row())
        m->setCurrentRow(current.row());
    m_owner->noteActiveCell();
}

void XbrowseGrid::mousePressEvent(QMouseEvent* e) {
    m_afterDoubleClick = false;
    m_clickEdit.stop();
    const QModelIndex at = indexAt(e->position().toPoint());
    m_pressedSelected = at.isValid() && selectionModel() && selectionModel()->isSelected(at);
    QTableView::mousePressEvent(e);
}

void XbrowseGrid::focusInEvent(QFocusEvent* e) {
    m_owner->m_focusByMouse = e->reason() == Qt::MouseFocusReason;
    QTableView::focusInEvent(e);
}

void XbrowseGrid::timerEvent(QTimerEvent* e) {
    if (e->timerId() != m_clickEdit.timerId()) {
        QTableView::timerEvent(e);
        return;
    }
    m_clickEdit.stop();
    if (m_clicked.isValid() && m_clicked == currentIndex() && state() != EditingState) edit(m_clicked);
}

void XbrowseGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    // The release that ends a double-click opens no cell.
    m_afterDoubleClick = true;
    m_clickEdit.stop();
    const QModelIndex at = indexAt(e->position().toPoint());
    if (auto act = m_owner->cellAction(at.column(), false); at.isValid() && act) {
        setCurrentIndex(at);
        e->accept();
        act();
        return;
    }
    if (at.isValid() && m_owner->openCodeCell(at)) {
        e->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void XbrowseGrid::contextMenuEvent(QContextMenuEvent* e) {
    const QModelIndex at = indexAt(e->pos());  // viewport coordinates
    if (auto act = m_owner->cellAction(at.column(), true); at.isValid() && act) {
        setCurrentIndex(at);
        e->accept();
        act();
        return;
    }
    QTableView::contextMenuEvent(e);
}

// ---- Xbrowse ----

Xbrowse::Xbrowse(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    m_grid = new XbrowseGrid(this);
    m_delegate = new Delegate(this);
    m_grid->setItemDelegate(m_delegate);

    struct ButtonDef {
        Scmdbtn** slot;
        const char* name;
        const char16_t* tip;
        const char* picture;
    };
    const ButtonDef defs[] = {
        {&m_insert, "scmdbtn1", u"插入一行", "zqinst.bmp"},
        {&m_delete, "scmdbtn2", u"刪除一行", "zqcutter.bmp"},
        {&m_copy, "scmdbtn3", u"覆製一行", "zqcopy.bmp"},
    };
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    for (const ButtonDef& d : defs) {
        auto* b = new Scmdbtn(QString(), this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setToolTip(txt(d.tip));
        setPicture(b, QString::fromLatin1(d.picture));
        b->setAutoDefault(false);
        new EntryGate(b);  // no focus and no click outside modes 1 and 3
        buttons->addWidget(b);
        *d.slot = b;
    }
    buttons->addStretch(1);
    connect(m_insert, &QPushButton::clicked, this, [this] { insertLine(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(m_copy, &QPushButton::clicked, this, [this] { copyLine(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // The grid about to take the focus from outside it (not back from its own editor).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inGrid = [this](QWidget* w) { return w && (w == m_grid || m_grid->isAncestorOf(w)); };
        const bool byMouse = std::exchange(m_focusByMouse, false);
        if (now != m_grid || inGrid(old)) return;
        // A click gave the focus: the view stays where it was, so the press
        // lands on the cell the user clicked.
        const int across = m_grid->horizontalScrollBar()->value(), down = m_grid->verticalScrollBar()->value();
        takeFocus();
        if (byMouse) {
            m_grid->horizontalScrollBar()->setValue(across);
            m_grid->verticalScrollBar()->setValue(down);
        }
    });
}

Xbrowse::~Xbrowse() {
    // The view goes before its model and asks nothing more of it: the
    // cursor behind the model may be closed already (a picker deleted after
    // its caller dropped the work table), so no view call may reach it.
    delete m_grid;
    m_grid = nullptr;
}

void Xbrowse::showEvent(QShowEvent* e) {
    refresh();
    QFrame::showEvent(e);
}

StdForms* Xbrowse::window() const { return formsetOf(this); }

db::Cursor* Xbrowse::lineCursor() const {
    db::DataSession* s = sessionOf(this);
    return s ? s->cursor(pbrowselect.trimmed()) : nullptr;
}

db::CursorModel* Xbrowse::model() {
    // Follow the window's mode and refreshes once the grid sits in one.
    if (StdForms* w = window(); w != m_window) {
        disconnect(m_modeLink);
        if (m_window) disconnect(m_window, &StdForms::refreshed, this, nullptr);
        m_window = w;
        if (w) {
            m_modeLink = connect(w, &StdForms::modeChanged, this, [this] { followMode(); });
            connect(w, &StdForms::refreshed, this, [this] { refresh(); });
        }
    }
    db::Cursor* c = lineCursor();
    if (c == m_cursor && (m_model || !c)) return m_model.get();
    QItemSelectionModel* selection = m_grid->selectionModel();
    QList<GridColumn> computed;
    for (const GridColumn& gc : m_columns)
        if (showsOwnText(gc)) computed << gc;
    std::unique_ptr<db::CursorModel> made = c ? std::make_unique<GridModel>(*c, computed) : nullptr;
    m_grid->setModel(made.get());
    delete selection;
    m_model = std::move(made);
    m_cursor = c;
    if (m_model) {
        connect(m_model.get(), &db::CursorModel::currentRowChanged, this, [this] { showCurrent(); });
        applyColumns();
        followMode();
        showCurrent();
    }
    return m_model.get();
}

void Xbrowse::setColumns(const QList<GridColumn>& columns) {
    m_columns = columns.mid(0, kXbrowseMaxColumns);
    if (!m_model) return;
    // The computed columns belong to the model: it is made again.
    m_cursor = nullptr;
    model();
}

QString Xbrowse::pbrowmark() const {
    QString flags;
    for (const GridColumn& c : m_columns) flags += takesInput(c) ? u'1' : u'0';
    return flags;
}

void Xbrowse::setPbrowmark(const QString& flags) {
    for (int i = 0; i < m_columns.size(); ++i) m_columns[i].readOnly = i < flags.size() && flags.at(i) == u'0';
}

int Xbrowse::columnCount() const { return int(m_shown.size()); }

int Xbrowse::shownColumnOf(const QString& field) const {
    for (int n = 1; n <= m_shownColumns.size(); ++n)
        if (const GridColumn* gc = column(n); gc && gc->field.trimmed().compare(field, Qt::CaseInsensitive) == 0)
            return n;
    return 0;
}

const GridColumn* Xbrowse::column(int n) const {
    if (n < 1 || n > m_shownColumns.size()) return nullptr;
    const int i = m_shownColumns[n - 1];
    return i >= 0 && i < m_columns.size() ? &m_columns[i] : nullptr;
}

int Xbrowse::modelColumn(int n) const { return n >= 1 && n <= m_shown.size() ? m_shown[n - 1] : -1; }

void Xbrowse::applyColumns() {
    m_shown.clear();
    m_shownColumns.clear();
    if (!m_model) return;
    auto* gm = static_cast<GridModel*>(m_model.get());
    QList<int> widths;
    QSet<int> checks;
    const auto isDate = [this](int c) {
        const int cc = m_model->cursorColumn(c);
        return cc >= 0 && m_model->cursor().columns()[cc].def.type == FieldType::D;
    };
    if (m_columns.isEmpty()) {
        for (int c = 0; c < std::min(2, m_model->columnCount()); ++c) {
            m_model->setHeaderData(c, Qt::Horizontal, QStringLiteral("Header%1").arg(c + 1));
            if (isDate(c)) showDatesInDateFormat(*m_model, c);
            m_shown << c;
            m_shownColumns << -1;
            widths << 0;
        }
    } else {
        int computed = 0;
        for (int i = 0; i < m_columns.size(); ++i) {
            const GridColumn& gc = m_columns[i];
            const int c = showsOwnText(gc) ? gm->computedColumn(computed++) : m_model->columnOf(gc.field.trimmed().toLower());
            if (c < 0 || m_shown.contains(c) || gc.hidden) continue;
            if (!gc.caption.isEmpty()) m_model->setHeaderData(c, Qt::Horizontal, gc.caption);
            if (!showsOwnText(gc) && gc.check) {
                checks << c;
            } else if (!showsOwnText(gc) && !gc.picture.isEmpty()) {
                const QString picture = gc.picture;
                m_model->setFormatter(
                    c, [picture](const QVariant& v) { return report::formatPicture(v, picture).trimmed(); });
            } else if (!showsOwnText(gc) && isDate(c)) {
                showDatesInDateFormat(*m_model, c);
            }
            m_shown << c;
            m_shownColumns << i;
            widths << (gc.chars > 0 || gc.picture.isEmpty() ? gc.chars : int(gc.picture.size()));
        }
    }
    gm->setCheckColumns(checks);
    QHash<int, QString> tips;
    for (int i = 0; i < m_shown.size(); ++i)
        if (m_shownColumns[i] >= 0 && !m_columns[m_shownColumns[i]].tip.isEmpty())
            tips[m_shown[i]] = m_columns[m_shownColumns[i]].tip;
    gm->setTips(tips);
    QHeaderView* h = m_grid->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) m_grid->setColumnHidden(c, !m_shown.contains(c));
    for (int i = 0; i < m_shown.size(); ++i) h->moveSection(h->visualIndex(m_shown[i]), i);
    for (int i = 0; i < m_shown.size(); ++i) {
        int chars = widths[i];
        if (chars <= 0) {
            const int c = m_model->cursorColumn(m_shown[i]);
            chars = c < 0 ? 10 : m_model->cursor().columns()[c].def.width;
        }
        setColumnChars(m_grid, m_shown[i], chars);
    }
}

std::function<void()> Xbrowse::cellAction(int column, bool rightClick) const {
    const int i = m_shown.indexOf(column);
    if (i < 0 || m_shownColumns[i] < 0) return {};
    const GridColumn& gc = m_columns[m_shownColumns[i]];
    return rightClick ? gc.rightClick : gc.doubleClick;
}

bool Xbrowse::inputAllowed() const { return inputMode(controlMode(this)); }

bool Xbrowse::columnEditable(int n) const { return inputAllowed() && columnTakesInput(n); }

bool Xbrowse::columnTakesInput(int n) const { return !column(n) || takesInput(*column(n)); }

QModelIndex Xbrowse::nextEditable(const QModelIndex& from, bool forward) const {
    if (!m_model || !from.isValid()) return {};
    const int rows = m_model->rowCount();
    const int cols = int(m_shown.size());
    int row = from.row();
    int n = int(m_shown.indexOf(from.column()));  // 0-based place among the shown columns
    for (int step = 0; step < rows * cols; ++step) {
        n += forward ? 1 : -1;
        if (n >= cols) {
            n = 0;
            ++row;
        } else if (n < 0) {
            n = cols - 1;
            --row;
        }
        if (row < 0 || row >= rows) return {};
        const QModelIndex at = m_model->index(row, m_shown[n]);
        if (m_delegate->cellEditable(at)) return at;
    }
    return {};
}

int Xbrowse::firstEntryColumn() const {
    // The first column that takes input, passing over the line number where another follows.
    int first = -1;
    for (int n = 1; n <= m_shown.size(); ++n) {
        if (!columnEditable(n)) continue;
        const GridColumn* gc = column(n);
        const bool lineNumber = gc && (gc->field == u"line_no" || gc->field == u"no");
        if (!lineNumber) return m_shown[n - 1];
        if (first < 0) first = m_shown[n - 1];
    }
    return first >= 0 ? first : modelColumn(1);
}

bool Xbrowse::openCodeCell(const QModelIndex& at) {
    const int n = shownNumber(at.column());
    const GridColumn* gc = column(n);
    if (!gc || !gc->lookup || !m_delegate->cellEditable(at)) return false;
    m_grid->setCurrentIndex(at);
    if (!m_delegate->editor()) m_grid->edit(at);
    m_delegate->lookupOpenCell();
    return true;
}

void Xbrowse::followMode() {
    if (!m_model) return;
    const bool input = inputAllowed();
    if (!input) m_delegate->dropEditor();
    m_model->setEditable(input);
    m_grid->viewport()->update();
}

void Xbrowse::refresh() {
    db::CursorModel* m = model();
    if (!m) return;
    m->syncFromCursor();
    static_cast<GridModel*>(m)->refreshComputed();
    showCurrent();
}

void Xbrowse::showCurrent(int column) {
    if (!m_model || g_leaving == this) return;
    const int row = m_model->currentRow();
    if (row < 0) return;
    m_model->fetchTo(row);
    const QModelIndex now = m_grid->currentIndex();
    int col = column >= 0 ? column : (now.isValid() ? now.column() : modelColumn(1));
    if (col < 0) col = 0;
    if (now.row() != row || now.column() != col) m_grid->setCurrentIndex(m_model->index(row, col));
    m_grid->scrollTo(m_grid->currentIndex());
}

void Xbrowse::noteActiveCell() {
    const QModelIndex cur = m_grid->currentIndex();
    if (!cur.isValid()) return;
    QHeaderView* h = m_grid->horizontalHeader();
    const int left = std::max(0, h->visualIndexAt(0));
    const int top = std::max(0, m_grid->rowAt(0));
    pactivecol = std::max(1, h->visualIndex(cur.column()) - left + 1);
    pactiverow = std::max(1, cur.row() - top + 1);
    db::Cursor* c = lineCursor();
    pnowrecno = c && c->hasRow() ? c->rowid() : 0;
    emit activeCellMoved();
}

void Xbrowse::takeFocus() {
    ++m_focusRuns;
    db::CursorModel* m = model();
    if (!m) return;
    db::Cursor& c = m->cursor();
    if (inputAllowed()) {
        c.top();
        const bool added = !c.hasRow() && addsRows;
        if (added) c.append();
        m->syncFromCursor();
        m_grid->scrollToTop();
        if (added) emit rowAppended();
    }
    followMode();
    const int rows = m->rowCount();
    if (rows == 0 || m_shown.isEmpty()) return;
    QHeaderView* h = m_grid->horizontalHeader();
    const int top = inputAllowed() ? 0 : std::max(0, m_grid->rowAt(0));
    const int row = std::clamp(top + pactiverow - 1, 0, rows - 1);
    const int left = std::max(0, h->visualIndexAt(0));
    const int visual = std::clamp(left + pactivecol - 1, 0, int(m_shown.size()) - 1);
    m_grid->setCurrentIndex(m->index(row, h->logicalIndex(visual)));
}

bool Xbrowse::appendAtBottom() {
    db::CursorModel* m = model();
    if (!m || !inputAllowed() || !addsRows) return false;
    if (!roomForLine(m->cursor())) return true;
    m->cursor().append();
    m->syncFromCursor();
    showCurrent(firstEntryColumn());
    emit rowAppended();
    return true;
}

void Xbrowse::enterPressed() {
    if (!m_model) return;
    const QModelIndex now = m_grid->currentIndex();
    if (!now.isValid()) return;
    if (!inputAllowed()) {
        const int n = int(m_shown.indexOf(now.column())) + 1;
        if (n >= 1 && n < m_shown.size()) m_grid->setCurrentIndex(m_model->index(now.row(), m_shown[n]));
        return;
    }
    // On to the next cell of the line that takes input; after the last, the next line.
    const QModelIndex next = nextEditable(now, true);
    if (next.isValid() && next.row() == now.row()) {
        m_grid->setCurrentIndex(next);
        return;
    }
    if (now.row() + 1 < m_model->rowCount() || m_model->canFetchMore({})) {
        m_model->fetchTo(now.row() + 1);
        m_grid->setCurrentIndex(m_model->index(now.row() + 1, firstEntryColumn()));
        return;
    }
    appendAtBottom();
}

void Xbrowse::focusFirstColumn() {
    QTableView* target = m_grid;
    int column = 1;
    if (StdForms* w = window(); w && !pbrowcolname.trimmed().isEmpty()) {
        const QString path = pbrowcolname.trimmed();
        const int dot = path.lastIndexOf(u'.');
        if (auto* g = qobject_cast<QTableView*>(w->resolve(path.left(dot)))) target = g;
        const QString last = path.mid(dot + 1);
        bool ok = false;
        const int n = last.right(1).toInt(&ok);
        if (ok && n > 0) column = n;
    }
    const int before = m_focusRuns;
    target->setFocus(Qt::OtherFocusReason);
    // The grid's own handling runs even when the focus was there already (or
    // the window is not the active one).
    if (target == m_grid && m_focusRuns == before) takeFocus();
    if (target == m_grid && m_model && m_model->currentRow() >= 0 && modelColumn(column) >= 0)
        m_grid->setCurrentIndex(m_model->index(m_model->currentRow(), modelColumn(column)));
}

bool Xbrowse::leaveOpenCell() { return m_delegate->checkOpen(); }

void Xbrowse::changeLines(const std::function<void(db::CursorModel&, db::Cursor&)>& change) {
    if (!inputAllowed()) return;
    db::CursorModel* m = model();
    if (!m || !sessionOf(this)) return;
    m_delegate->commitAndClose();
    change(*m, m->cursor());
}

void Xbrowse::rebuildLines(const std::function<int(db::Cursor&)>& change) {
    changeLines([this, &change](db::CursorModel& m, db::Cursor& c) {
        const int show = change(c);
        if (show < 0) return;  // nothing changed
        if (StdForms* w = window()) w->refresh();
        m.syncFromCursor();
        focusFirstColumn();
        c.gotoRow(show);
        m.syncFromCursor();
        showCurrent(modelColumn(1));
    });
}

void Xbrowse::insertLine() {
    rebuildLines([](db::Cursor& c) {
        if (!c.hasRow() || !roomForLine(c)) return -1;  // past the last row, or no room: nothing
        const int k = c.position();
        // A blank row moved in after the current one: the other rows stay the rows they were.
        c.append();
        std::vector<int> order;
        const int n = c.rowsInOrder();
        for (int i = 0; i < n - 1; ++i) {
            order.push_back(i);
            if (i == k) order.push_back(n - 1);
        }
        c.arrange(order);
        renumberLines(c);
        return k + 1;  // the blank line
    });
}

void Xbrowse::deleteLine() {
    rebuildLines([](db::Cursor& c) {
        int k = c.rowsInOrder();  // 1-based position of the deleted line
        if (c.hasRow()) {
            k = c.position() + 1;
            c.remove();
        }
        if (setting::system::renumberLines() == QLatin1String("0")) renumberLines(c);
        return std::max(k - 1, 1) - 1;  // the line above, or the first
    });
}

void Xbrowse::copyLine() {
    changeLines([this](db::CursorModel& m, db::Cursor& c) {
        if (!roomForLine(c)) return;
        Values values = c.hasRow() ? c.rowInOrder(c.position()).values : blankRow(c);
        const auto& cols = c.columns();
        for (int k = 0; k < cols.size(); ++k)
            if (cols[k].def.type == FieldType::M) values[k] = cols[k].def.emptyValue();
        c.append();
        for (int k = 0; k < values.size(); ++k) c.setValue(k, values[k]);
        m.syncFromCursor();
        // The grid's own focus handling goes to the first row.
        focusFirstColumn();
        renumberLines(c);
        m.syncFromCursor();
    });
}

}  // namespace zq::fw
