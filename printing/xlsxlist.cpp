/*
 * Writes rows as a formatted list into an xlsx workbook with libxlsxwriter. listSpec turns print
 * variables into a ListSpec; eprint parses its column descriptors, opens a Sheet and lets a
 * ListRun fill it before closing the workbook, which writes the file. ListRun turns each data row
 * into a row text of "#"-separated cells that listdata decodes and writes, and built-in subtotals
 * and totals take the same path. Hook scripts may replace or add to most steps; they share the
 * sheet row, the counters and the exit mark with the run.
 */
#include "printing/xlsxlist.h"

#include <QDir>
#include <QHash>

#include <functional>

#include <xlsxwriter.h>

#include "platform/report/error.h"
#include "platform/report/script.h"
#include "platform/script/scripthost.h"
#include "platform/text/text.h"
#include "printing/export.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::printing {

namespace {

// Digits other than 2 and 3 get the standard font, though format() asks only when the digit is not
// 0.
QString fontName(int digit) {
    switch (digit) {
    case 2: return QStringLiteral("新細明體");
    case 3: return QStringLiteral("GRAMAN");
    default: return QStringLiteral("標楷體");
    }
}

// Describes a cell's look. A zero font, style, size or border means that the format leaves the
// library's default.
struct CellStyle {
    int font = 0, style = 0, size = 0;
    bool center = false, wrap = false, top = false, text = false;
    int left = 0, right = 0, upper = 0, lower = 0;  // lxw border kinds
    // The key must name every field that format() uses, or two different looks would share one
    // format. Font 1, style 2, size 18, centred gives "1,2,18,1000,0000".
    QString key() const {
        return QStringLiteral("%1,%2,%3,%4%5%6%7,%8%9%10%11")
            .arg(font).arg(style).arg(size).arg(center).arg(wrap).arg(top).arg(text)
            .arg(left).arg(right).arg(upper).arg(lower);
    }
};

// Owns the workbook. The worksheet and the cached formats belong to it and are not valid once it
// is closed.
class Sheet {
public:
    explicit Sheet(const QString& path) : m_path(path.toUtf8()) {
        m_book = workbook_new(m_path.constData());
        if (m_book) {
            m_sheet = workbook_add_worksheet(m_book, nullptr);
            worksheet_gridlines(m_sheet, LXW_HIDE_ALL_GRIDLINES);
        }
    }
    ~Sheet() {
        // Closes the workbook when close() was not reached, for instance when an exception passes
        // through.
        if (m_book) workbook_close(m_book);
    }
    bool ok() const { return m_book && m_sheet; }
    lxw_worksheet* sheet() const { return m_sheet; }
    lxw_format* format(const CellStyle& s) {
        const QString key = s.key();
        // One format is made for each distinct look and reused, so a long list does not add a
        // format for every cell.
        if (lxw_format* f = m_formats.value(key)) return f;
        lxw_format* f = workbook_add_format(m_book);
        if (s.font) format_set_font_name(f, fontName(s.font).toUtf8().constData());
        // Style 2 is bold and 3 is italic; 1 is plain and needs no call.
        if (s.style == 2) format_set_bold(f);
        if (s.style == 3) format_set_italic(f);
        if (s.size > 0) format_set_font_size(f, s.size);
        if (s.center) format_set_align(f, LXW_ALIGN_CENTER);
        if (s.wrap) format_set_text_wrap(f);
        if (s.top) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (s.text) format_set_num_format(f, "@");
        if (s.left) format_set_left(f, s.left);
        if (s.right) format_set_right(f, s.right);
        if (s.upper) format_set_top(f, s.upper);
        if (s.lower) format_set_bottom(f, s.lower);
        m_formats.insert(key, f);
        return f;
    }
    QString close() {
        const lxw_error e = workbook_close(m_book);
        // workbook_close frees the workbook even when it reports an error. Clearing the pointer
        // keeps the destructor from closing it again.
        m_book = nullptr;
        return e == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(e));
    }

private:
    QByteArray m_path;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QHash<QString, lxw_format*> m_formats;
};

// Edges of a data cell by the absolute line type.
void borders(CellStyle& s, int lineType, int col, int last) {
    // The sign does not change the edges: -3 draws the same grid as 3. listdata uses it for
    // wrapping.
    const int t = lineType < 0 ? -lineType : lineType;
    const int thin = LXW_BORDER_THIN;
    switch (t) {
    case 1: s.left = s.right = thin; break;
    // Frames the row as a whole: lines above and below each cell, and side lines only at the first
    // and last columns.
    case 2:
        s.upper = s.lower = thin;
        if (col == 0) s.left = thin;
        if (col == last) s.right = thin;
        break;
    case 3: s.left = s.right = s.upper = s.lower = thin; break;
    case 4: s.upper = s.lower = thin; break;
    case 7: s.upper = thin; break;
    case 8: s.lower = thin; break;
    default: break;
    }
}

// One cell of a row: nothing ("NULL"), a number or a text.
struct Cell {
    enum Kind { Null, Number, Text } kind = Null;
    double number = 0;
    QString text;
};

Cell cellOf(const QVariant& v) {
    Cell c;
    if (!v.isValid() || v.isNull()) return c;
    // Decimal is no built-in QVariant type, so it has to be recognised before the switch over type
    // ids.
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        c.kind = Cell::Number;
        c.number = v.value<Decimal>().toDouble();
        return c;
    }
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double:
        c.kind = Cell::Number;
        c.number = v.toDouble();
        return c;
    case QMetaType::QDate:
        c.kind = Cell::Text;
        c.text = v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
        return c;
    // Other types become text. Only blanks at the end are dropped; those in front stay.
    default:
        c.kind = Cell::Text;
        c.text = v.toString();
        while (!c.text.isEmpty() && c.text.back() == u' ') c.text.chop(1);
        return c;
    }
}

Decimal decimalOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    if (v.typeId() == QMetaType::QString) return Decimal::fromString(v.toString().trimmed());
    if (!v.isValid() || v.isNull()) return Decimal();
    // A double is brought to 6 decimals on the way into Decimal.
    return Decimal::fromDouble(v.toDouble(), 6);
}

QString var(const QVariantMap& m, const QString& name) {
    // Names match without regard to case, so the map has to be searched from its start. Of two
    // keys that differ only in case, the first in the map's order is used.
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toString();
    return {};
}

int number(const QVariantMap& m, const QString& name) { return int(decimalOf(var(m, name)).toLongLong()); }

// One run of the list: the worksheet, the row being read and the state the
// hooks share.
class ListRun {
public:
    ListRun(const ListSpec& spec, const QVector<ListColumn>& cols, const report::RowSource& rows, Sheet& book)
        : m_spec(spec), m_cols(cols), m_rows(rows), m_book(book), m_layout(named()), m_data{&rows, {}},
          m_options(optionsOf(spec)), m_script(m_layout, m_data, m_options) {
        // Every field of the rows is bound, whatever the expressions name.
        QStringList names;
        // The names are joined into one comma expression such as "a,b,c", so each has to be a
        // valid identifier; other names are left out. It must come before bind(), because eval()
        // compiles the list's own expressions only later.
        for (const QString& f : rows.fieldNames())
            if (isIdentifier(f)) names << f;
        if (!names.isEmpty()) m_script.expression(names.join(u','), QStringLiteral("fields"), QString());
        m_script.bind();
        // The sums have one entry for each column, so they share the index of m_cols.
        m_groupSum.resize(cols.size());
        m_totalSum.resize(cols.size());
    }

    // Runs the list; false with the reason in `error`.
    bool run(QString* error) {
        // `error` must not be null here; eprint passes its own string. Errors from layouts and
        // from hooks both end up as text in it.
        try {
            body();
        } catch (const report::ReportError& e) {
            *error = e.text();
            return false;
        } catch (const HookFailed& e) {
            *error = e.message;
            return false;
        }
        return true;
    }

private:
    // Thrown by hook() to leave the row loop at once, from any depth; run() turns it into the
    // error text.
    struct HookFailed {
        QString message;
    };

    static report::Layout named() {
        report::Layout l;
        l.name = QStringLiteral("eprint");
        return l;
    }
    static report::RunOptions optionsOf(const ListSpec& spec) {
        report::RunOptions o;
        o.variables = spec.variables;
        const QString form = setting::system::dateFormat();
        if (!form.isEmpty()) o.dateForm = form.at(0);
        return o;
    }

    static bool isIdentifier(const QString& s) {
        if (s.isEmpty() || !(s.at(0).isLetter() || s.at(0) == u'_')) return false;
        for (QChar c : s)
            if (!(c.isLetterOrNumber() || c == u'_')) return false;
        return true;
    }

    int n() const { return int(m_cols.size()); }
    bool english() const { return rt::english(); }

    void body() {
        const int count = m_rows.rowCount();
        // The first row is current before the title is written, and the first group key is read
        // from it. With no rows the script gets -1.
        m_script.setRow(count > 0 ? 0 : -1);
        const bool grouping = m_spec.submark.trimmed().toInt() > 0;
        // The number in submark does two things: above 0 it turns grouping on, and it says how
        // many leading columns stay blank on the repeat rows of a group. With 2, columns 0 and 1
        // show only on a group's first row. The group itself is told by column 0 alone.
        const int blanked = m_spec.submark.trimmed().toInt();
        QString key = n() > 0 ? valueText(eval(m_cols[0].field)) : QString();
        bool groupFirst = true;
        title();
        for (m_current = 0; m_current < count; ++m_current) {
            m_script.setRow(m_current);
            // Tested ahead of the counters, so the row that ends the list is neither counted,
            // written nor summed.
            if (!m_spec.endStatus.trimmed().isEmpty() && truthy(eval(m_spec.endStatus))) break;
            ++m_counter;
            ++m_subcounter;
            // Builds the row text, for example "#12,11,ctmname#": font 1 and style 2, size 11,
            // then the expression for the value. A blanked or empty column has "NULL" in its
            // place.
            QString text = QStringLiteral("#");
            for (int i = 0; i < n(); ++i) {
                const bool blank = grouping && !groupFirst && i < blanked;
                text += m_cols[i].styleCode + u',' + m_cols[i].sizeCode + u',' +
                        (blank || m_cols[i].field.isEmpty() ? QStringLiteral("NULL") : m_cols[i].field) + u'#';
            }
            if (!m_spec.beforeRowHook.trimmed().isEmpty()) {
                // The hook finds the row text in csavedata and may change it; what it leaves there
                // is what gets written.
                m_savedata = text;
                hook(m_spec.beforeRowHook);
                text = m_savedata;
            }
            listdata(n(), text, m_spec.lineType);
            if (!m_spec.afterRowHook.trimmed().isEmpty()) hook(m_spec.afterRowHook);
            m_script.setRow(m_current);
            for (int i = 0; i < n(); ++i) {
                if (!m_cols[i].summed() || m_cols[i].field.isEmpty()) continue;
                // Each value is rounded before it is added, so the sum is one of rounded values:
                // with 2 decimals, 0.334 twice gives 0.66 and not 0.67.
                const Decimal v = decimalOf(eval(m_cols[i].field)).rounded(m_cols[i].decimals);
                m_groupSum[i] += v;
                m_totalSum[i] += v;
            }
            if (grouping) {
                // A group ends when the next row has another value in column 0 or when there is no
                // next row. The script is moved one row ahead to find out and put back before a
                // subtotal is written.
                const bool last = m_current + 1 >= count;
                if (!last) m_script.setRow(m_current + 1);
                const QString next = last || n() == 0 ? QString() : valueText(eval(m_cols[0].field));
                // Also decides about the next pass: when this group has closed, the next row is
                // the first of its group and shows its leading columns.
                groupFirst = last || next != key;
                if (groupFirst) {
                    m_script.setRow(m_current);
                    const QString h = m_spec.subtotalHook.trimmed();
                    // "*" asks for the built-in subtotal, another name for a hook, and empty text
                    // for neither. The group's sums and counter are reset in each case, and only
                    // after the subtotal has used them.
                    if (h == u"*") subtotalRow();
                    else if (!h.isEmpty()) hook(h);
                    key = next;
                    m_groupSum.fill(Decimal());
                    m_subcounter = 0;
                }
            }
            if (m_exitmark == u"1") {
                // Steps past the finished row, so that after the loop m_current stands on the
                // first row not handled, just as it does when the end condition stops the list.
                ++m_current;
                break;
            }
        }
        // The closing row or hook sees the row at which the list stopped, or the last one when all
        // were handled. An empty list gives -1.
        m_script.setRow(m_current < count ? m_current : count - 1);
        const QString h = m_spec.endHook.trimmed();
        if (h == u"*") totalRow();
        else if (!h.isEmpty()) hook(h);
        m_exitmark.clear();
    }

    void write(int c, const QString& text, const CellStyle& s) {
        // m_nrow counts rows from 1, the library from 0; columns count from 0 in both.
        worksheet_write_string(m_book.sheet(), m_nrow - 1, c, text.toUtf8().constData(), m_book.format(s));
    }

    void title() {
        // midcol counts from 1 and is held inside the list: a midcol of 5 in a list of three
        // columns gives index 2.
        const int mid = qBound(0, m_spec.midcol - 1, qMax(0, n() - 1));
        const rt::State& st = rt::state();
        // The title, function, heading and caption parts each have a built-in form and a hook.
        // Here and for the function line the hook wins; below, given head lines and a caption row
        // win over their hooks.
        if (!m_spec.titleHook.trimmed().isEmpty()) {
            hook(m_spec.titleHook);
        } else {
            write(mid, st._xtitle.trimmed(), {1, 2, 18, true});
            ++m_nrow;
            if (!st._xaddress.trimmed().isEmpty()) {
                write(mid,
                      st._xaddress.trimmed() + QStringLiteral("     TEL:") + st._xtel.trimmed() +
                          QStringLiteral("     FAX:") + st._xfax.trimmed(),
                      {1, 1, 9, true});
                ++m_nrow;
            }
            write(0, QStringLiteral("列印日期:") + m_spec.date + QStringLiteral("/頁次:") + QString::number(m_npage),
                  {1, 1, 10});
            ++m_nrow;
        }
        if (!m_spec.funcHook.trimmed().isEmpty()) {
            hook(m_spec.funcHook);
        } else {
            write(mid, m_spec.function, {1, 2, 14, true});
            ++m_nrow;
        }
        if (!m_spec.headLines.isEmpty()) {
            for (const QString& h : m_spec.headLines) {
                CellStyle s{1, 1, 11};
                s.text = true;
                // A leading "!" asks for wrapped text and is not written itself.
                s.wrap = h.startsWith(u'!');
                write(0, s.wrap ? h.mid(1) : h, s);
                ++m_nrow;
            }
        } else if (!m_spec.headHook.trimmed().isEmpty()) {
            hook(m_spec.headHook);
        }
        if (m_spec.captionRow) {
            for (int i = 0; i < n(); ++i) {
                // A font digit outside 1 to 3 falls back to 1, and a size of 0 to 11.
                CellStyle s{m_cols[i].font >= 1 && m_cols[i].font <= 3 ? m_cols[i].font : 1, m_cols[i].style,
                            m_cols[i].size ? m_cols[i].size : 11};
                s.upper = s.lower = LXW_BORDER_MEDIUM;
                s.left = s.right = LXW_BORDER_THIN;
                write(i, m_cols[i].caption, s);
            }
            ++m_nrow;
        } else if (!m_spec.contentHook.trimmed().isEmpty()) {
            hook(m_spec.contentHook);
        }
    }

    // One row from a row text: "#" and one cell per column, each closed by "#".
    void listdata(int cells, const QString& text, int lineType) {
        // "#a#b#" splits into "a", "b" and an empty last piece. Text without a leading "#" gives
        // no cells, yet the row below still moves on.
        const QStringList parts = text.startsWith(u'#') ? text.mid(1).split(u'#') : QStringList();
        const int last = cells - 1;
        for (int c = 0; c < cells && c < parts.size(); ++c) {
            const QString cell = parts[c];
            // The first empty piece ends the row, so columns that the text does not cover stay
            // untouched.
            if (cell.isEmpty()) break;
            CellStyle s;
            Cell value;
            // A lone "@" is a cell with no value and no font, just its borders.
            if (cell != u"@") {
                // Fixed positions: font at 0, style at 1, size at 3 and 4, value from 6 on. In
                // "12,11,ctmname" these are 1, 2, 11 and "ctmname". When font or style is outside
                // 1 to 3, all three keep the library's default.
                const int font = cell.mid(0, 1).toInt(), style = cell.mid(1, 1).toInt();
                if (font >= 1 && font <= 3 && style >= 1 && style <= 3) {
                    s.font = font;
                    s.style = style;
                    s.size = cell.mid(3, 2).trimmed().toInt();
                }
                value = cellValue(cell.mid(6));
            }
            // 0 and -99 both mean no borders, but -99 is negative and so still wraps the text and
            // aligns it to the top.
            if (lineType != 0 && lineType != -99) borders(s, lineType, c, last);
            if (lineType < 0) s.wrap = s.top = true;
            lxw_worksheet* ws = m_book.sheet();
            const int r = m_nrow - 1;
            if (value.kind == Cell::Text) {
                s.text = true;
                write(c, value.text, s);
            } else if (value.kind == Cell::Number) {
                worksheet_write_number(ws, r, c, value.number, m_book.format(s));
            } else {
                // An empty value is still written with its format, otherwise the cell would have
                // no borders.
                worksheet_write_blank(ws, r, c, m_book.format(s));
            }
            // Excel lets long text run on only into empty neighbours, so the blank written after
            // the last column keeps that column's text within its edge.
            if (c == last && lineType != 0 && lineType != -99) worksheet_write_string(ws, r, c + 1, " ", nullptr);
        }
        ++m_nrow;
    }

    // The first character tells how to read a value: "$" a number, "@" literal text, "!" a date.
    // "NULL" is empty, and anything else is evaluated on the current row. "@0012" therefore keeps
    // its zeros as text, and "$12.5" becomes the number 12.5.
    Cell cellValue(const QString& v) {
        Cell c;
        if (v == u"NULL") return c;
        if (v.startsWith(u'$')) {
            c.kind = Cell::Number;
            c.number = decimalOf(v.mid(1)).toDouble();
            return c;
        }
        if (v.startsWith(u'@')) {
            c.kind = Cell::Text;
            c.text = v.mid(1);
            return c;
        }
        if (v.startsWith(u'!')) return cellOf(rt::parseDate(v.mid(1).trimmed()));
        return cellOf(eval(v));
    }

    // The built-in subtotal (group) and total rows.
    void sumRow(bool total) {
        QString text = QStringLiteral("#");
        // The label of a total stands in column 0, that of a subtotal in column 1 after an empty
        // first cell. Sums appear only to the right of the label, so a summed column at or before
        // it shows none.
        const int labelColumn = total ? 0 : 1;
        for (int i = 0; i < n(); ++i) {
            const QString head = m_cols[i].styleCode + u',' + m_cols[i].sizeCode + u',';
            if (!total && i == 0) {
                text += QStringLiteral("@#");
            } else if (i == labelColumn) {
                const int count = total ? m_counter : m_subcounter;
                const QString label = total ? txt(u"總計:共")
                                            : txt(u"小計:共");
                // The literal marks "@" and "$" keep listdata from evaluating the label and the
                // sum as expressions.
                text += head + u'@' + label + QString::number(count).rightJustified(4) +
                        txt(u" 筆") + u'#';
            } else if (i > labelColumn && m_cols[i].summed()) {
                const Decimal sum = (total ? m_totalSum : m_groupSum)[i].rounded(m_cols[i].decimals);
                text += head + u'$' + sum.toString() + u'#';
            } else {
                text += head + QStringLiteral("NULL#");
            }
        }
        // Sum rows are framed as a whole with line type 2; only a subtotal in a list of line type
        // 0 stays without lines.
        listdata(n(), text, total || m_spec.lineType != 0 ? 2 : 0);
    }
    void subtotalRow() { sumRow(false); }
    void totalRow() { sumRow(true); }
    void customerRow() {
        // Seven cells: an empty one, the current row's ctmname, then five more empty ones. A list
        // with fewer columns cuts the rest.
        QString text = QStringLiteral("#@#10,11,ctmname#");
        for (int i = 3; i <= 7; ++i) text += QStringLiteral("@#");
        listdata(n(), text, 2);
    }

    QVariant eval(const QString& code) {
        // Each expression is compiled once and found again by its text; running it uses the row
        // last set. -2 means not compiled yet, and a negative id gives an empty value.
        int id = m_compiled.value(code, -2);
        if (id == -2) {
            id = m_script.expression(code, QStringLiteral("eprint"), code);
            m_compiled.insert(code, id);
        }
        return id < 0 ? QVariant() : m_script.toVariant(m_script.run(id));
    }
    static bool truthy(const QVariant& v) {
        if (v.typeId() == QMetaType::Bool) return v.toBool();
        // Text counts as true when it is not empty, so "0" as text is true while the number 0 is
        // false.
        if (v.typeId() == QMetaType::QString) return !v.toString().isEmpty();
        return v.isValid() && !v.isNull() && v.toDouble() != 0;
    }
    static QString valueText(const QVariant& v) {
        // Dates become ISO text, so that group keys can be compared as strings.
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
    }

    QVariantList columnList(const std::function<QVariant(int)>& of) const {
        // An empty entry comes first, so scripts count from 1: afield[1] is the first column.
        QVariantList l{QVariant()};
        for (int i = 0; i < n(); ++i) l << of(i);
        return l;
    }

    // Runs a hook script of prg; a missing or failing one ends the run.
    void hook(const QString& name) {
        const QString path = exportScriptPath(name.trimmed());
        if (path.isEmpty())
            throw HookFailed{QStringLiteral("清單程式 prg/") + name.trimmed() + QStringLiteral(".js 不存在")};
        const QString temp = QDir::cleanPath(rt::state()._xtemppath);
        script::Services services;
        services.msgbox = [](const QString& text) { return msgbox(text); };
        services.setting = [](QChar set, int pos, int len) { return rt::settings().value(set, pos, len); };
        if (!temp.isEmpty()) services.allowedFolders = {temp};
        services.baseFolder = temp;
        services.english = english();
        // Each call gets a new host, so a script's own globals do not last until the next hook.
        // Only the six state values are carried over, through the members.
        script::ScriptHost host(services);
        for (auto it = m_spec.variables.cbegin(); it != m_spec.variables.cend(); ++it)
            host.setGlobal(it.key(), it.value());
        // With no current row the fields are set to their blank values, so a hook can use them in
        // an empty list too.
        const int row = m_current < m_rows.rowCount() ? m_current : -1;
        const QStringList fields = m_rows.fieldNames();
        for (int f = 0; f < fields.size(); ++f)
            if (isIdentifier(fields[f]))
                host.setGlobal(fields[f], row >= 0 ? m_rows.value(row, f) : m_rows.blank(f));
        host.setGlobal(QStringLiteral("afield"), columnList([&](int i) { return m_cols[i].field; }));
        host.setGlobal(QStringLiteral("atype"), columnList([&](int i) { return QString(m_cols[i].type); }));
        host.setGlobal(QStringLiteral("adecimal"), columnList([&](int i) { return m_cols[i].decimals; }));
        host.setGlobal(QStringLiteral("astyle"), columnList([&](int i) { return m_cols[i].styleCode; }));
        host.setGlobal(QStringLiteral("asize"), columnList([&](int i) { return m_cols[i].size; }));
        host.setGlobal(QStringLiteral("acaption"), columnList([&](int i) { return m_cols[i].caption; }));
        host.setGlobal(QStringLiteral("awidth"), columnList([&](int i) { return m_cols[i].width; }));
        host.setGlobal(QStringLiteral("asubsum"), columnList([&](int i) { return m_groupSum[i].toDouble(); }));
        host.setGlobal(QStringLiteral("atotsum"), columnList([&](int i) { return m_totalSum[i].toDouble(); }));
        // The order matters: the values are set below and read back after the run by their index
        // in this list.
        const QStringList state{QStringLiteral("nrow"),     QStringLiteral("ncounter"),  QStringLiteral("nsubcounter"),
                                QStringLiteral("csavedata"), QStringLiteral("cexitmark"), QStringLiteral("npage")};
        host.setGlobal(state[0], m_nrow);
        host.setGlobal(state[1], m_counter);
        host.setGlobal(state[2], m_subcounter);
        host.setGlobal(state[3], m_savedata);
        host.setGlobal(state[4], m_exitmark);
        host.setGlobal(state[5], m_npage);
        // Names the globals whose final values are wanted in out.values once the script has ended.
        host.readBack(state);
        // The writing calls work on the hook's own nrow and move it on.
        auto writing = [this](std::function<void()> act) {
            // The script may have moved nrow by itself, so it is fetched before writing and the
            // new one is stored afterwards: with nrow at 10, eprint_s writes row 10 and leaves 11.
            // A ReportError becomes a script failure, so it does not pass as an exception through
            // the script engine.
            return [this, act](script::Scope& scope, const QVariantList&) -> QVariant {
                m_nrow = qMax(1, scope.get(QStringLiteral("nrow")).toInt());
                try {
                    act();
                } catch (const report::ReportError& e) {
                    scope.fail(e.text());
                    return {};
                }
                scope.set(QStringLiteral("nrow"), m_nrow);
                return {};
            };
        };
        host.addFunction(QStringLiteral("listdata"), [this](script::Scope& scope, const QVariantList& a) -> QVariant {
            m_nrow = qMax(1, scope.get(QStringLiteral("nrow")).toInt());
            try {
                // Without a third argument the line type is 1, which gives side lines only.
                listdata(a.value(0).toInt(), a.value(1).toString(), a.size() > 2 ? a.value(2).toInt() : 1);
            } catch (const report::ReportError& e) {
                scope.fail(e.text());
                return {};
            }
            scope.set(QStringLiteral("nrow"), m_nrow);
            return {};
        });
        host.addFunction(QStringLiteral("eprint_s"), writing([this] { subtotalRow(); }));
        host.addFunction(QStringLiteral("eprint_e"), writing([this] { totalRow(); }));
        host.addFunction(QStringLiteral("eprint_l"), writing([this] { customerRow(); }));
        const script::Outcome out = host.runFile(path);
        if (!out.ok)
            throw HookFailed{QStringLiteral("清單程式") + path + QStringLiteral("有誤,請修正\n") +
                             (out.line ? QStringLiteral("(%1) ").arg(out.line) : QString()) + out.message};
        // Taken over only after a successful run. The row is kept at 1 or more because the writing
        // code subtracts 1 from it.
        m_nrow = qMax(1, out.values.value(state[0]).toInt());
        m_counter = out.values.value(state[1]).toInt();
        m_subcounter = out.values.value(state[2]).toInt();
        m_savedata = out.values.value(state[3]).toString();
        // Trimmed because the row loop compares it with exactly "1".
        m_exitmark = out.values.value(state[4]).toString().trimmed();
        m_npage = out.values.value(state[5]).toInt();
    }

    // The first four members refer to the caller's objects, which have to outlive the run.
    const ListSpec& m_spec;
    const QVector<ListColumn>& m_cols;
    const report::RowSource& m_rows;
    Sheet& m_book;
    report::Layout m_layout;
    report::ReportData m_data;
    report::RunOptions m_options;
    // Built from the layout, data and options above, so it has to stay declared after them.
    report::detail::Script m_script;
    QHash<QString, int> m_compiled;
    QVector<Decimal> m_groupSum, m_totalSum;
    // m_nrow is the next sheet row to write, counted from 1; m_current is the data row, counted
    // from 0.
    int m_nrow = 1, m_counter = 0, m_subcounter = 0, m_npage = 0, m_current = 0;
    QString m_savedata, m_exitmark;
};

}  // namespace

bool parseDescriptor(const QString& text, ListColumn& column) {
    // Seven commas separate the parts. Text with fewer is refused before `column` is touched.
    if (text.count(u',') < 7) return false;
    // Positions count from 1. "N,2,  10,12,11,00,Amount,amt" gives type N, 2 decimals, width 10,
    // font 1, style 2, size 11, caption "Amount" and field "amt". Positions 16 and 17 are not
    // read.
    auto mid = [&](int pos, int len) { return text.mid(pos - 1, len); };
    column = ListColumn();
    column.type = text.isEmpty() ? QChar(u' ') : text.at(0).toUpper();
    column.decimals = mid(3, 1).toInt();
    const double w = mid(5, 4).trimmed().toDouble();
    column.width = w > 0 ? w : 8.38;
    column.font = mid(10, 1).toInt();
    column.style = mid(11, 1).toInt();
    column.size = mid(13, 2).trimmed().toInt();
    column.styleCode = mid(10, 2);
    column.sizeCode = mid(13, 2);
    // The caption ends at the seventh comma, so it cannot hold a comma itself. The field takes all
    // that follows and can, as in a call with several arguments.
    int commas = 0, seventh = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == u',' && ++commas == 7) {
            seventh = i;
            break;
        }
    column.caption = text.mid(18, seventh - 18).trimmed();
    column.field = text.mid(seventh + 1).trimmed();
    return true;
}

QString columnLetters(int column) {
    QString out;
    while (column > 0) {
        // Letters have no zero, hence the minus 1: for 28, 27 % 26 = 1 gives "B" and 27 / 26 = 1
        // then gives "A", so "AB". 26 gives "Z", and 0 or less gives empty text.
        const int r = (column - 1) % 26;
        out.prepend(QChar(u'A' + r));
        column = (column - 1) / 26;
    }
    return out;
}

ListSpec listSpec(const QVariantMap& v) {
    ListSpec spec;
    const int fields = number(v, QStringLiteral("nfieldn"));
    // A missing cFldtype leaves an empty descriptor in its place, which eprint then refuses.
    for (int i = 1; i <= fields; ++i) spec.descriptors << var(v, QStringLiteral("cFldtype%1").arg(i));
    spec.midcol = qMax(1, number(v, QStringLiteral("nmidcol")));
    spec.function = var(v, QStringLiteral("cfunction"));
    const int heads = number(v, QStringLiteral("nheadline"));
    for (int i = 1; i <= heads; ++i) spec.headLines << var(v, QStringLiteral("cHead%1").arg(i));
    spec.captionRow = number(v, QStringLiteral("ncontentline")) > 0;
    // An empty or missing nlinetype keeps the default of ListSpec, while a given 0 is taken as 0.
    if (!var(v, QStringLiteral("nlinetype")).isEmpty()) spec.lineType = number(v, QStringLiteral("nlinetype"));
    spec.submark = var(v, QStringLiteral("cSubmark"));
    spec.endStatus = var(v, QStringLiteral("cEndstatus"));
    spec.titleHook = var(v, QStringLiteral("cTitleprg"));
    spec.funcHook = var(v, QStringLiteral("cFuncprg"));
    spec.headHook = var(v, QStringLiteral("cHeadprg"));
    spec.contentHook = var(v, QStringLiteral("cContentprg"));
    spec.beforeRowHook = var(v, QStringLiteral("cPlistprg"));
    spec.afterRowHook = var(v, QStringLiteral("cListprg"));
    spec.subtotalHook = var(v, QStringLiteral("cSubtotprg"));
    spec.endHook = var(v, QStringLiteral("cEndprg"));
    // The whole map goes along, so that expressions and hooks can use the variables not named
    // here.
    spec.variables = v;
    return spec;
}

bool eprint(const ListSpec& spec, const report::RowSource& rows, const QString& path, QString* error) {
    QVector<ListColumn> cols;
    // The descriptors are checked before the workbook is made, so a wrong one ends the call
    // without creating a file.
    for (const QString& d : spec.descriptors) {
        ListColumn c;
        if (!parseDescriptor(d, c)) {
            if (error) *error = QStringLiteral("欄位設定格式錯誤!") + d;
            return false;
        }
        cols << c;
    }
    Sheet book(path);
    if (!book.ok()) {
        if (error) *error = path + QStringLiteral(": 無法建立");
        return false;
    }
    // A hidden column is only made very narrow. It stays in place, so the column indexes of the
    // row texts still fit.
    for (int i = 0; i < cols.size(); ++i)
        worksheet_set_column(book.sheet(), i, i, cols[i].hidden() ? 0.01 : cols[i].width, nullptr);
    QString why;
    bool ok = false;
    try {
        // The constructor already compiles and binds and may throw before run() can catch
        // anything, hence the outer catch.
        ListRun run(spec, cols, rows, book);
        ok = run.run(&why);
    } catch (const report::ReportError& e) {
        why = e.text();
    }
    // Closed after a failed run too. A close error is reported only when the run itself went well,
    // so the first reason is not overwritten.
    const QString closeError = book.close();
    if (ok && !closeError.isEmpty()) {
        ok = false;
        why = path + QStringLiteral(": ") + closeError;
    }
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace zq::printing
