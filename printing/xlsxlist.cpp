#include "printing/xlsxlist.h"

#include <QHash>

#include <xlsxwriter.h>

#include "runtime/state.h"

namespace zq::printing {

namespace {

QString fontName(int digit) {
    switch (digit) {
    case 2: return QStringLiteral("新細明體");
    case 3: return QStringLiteral("GRAMAN");
    default: return QStringLiteral("標楷體");
    }
}

struct CellStyle {
    int font = 0, style = 0, size = 0;
    bool center = false, wrap = false, top = false, text = false;
    int left = 0, right = 0, upper = 0, lower = 0;  // lxw border kinds
    QString key() const {
        return QStringLiteral("%1,%2,%3,%4%5%6%7,%8%9%10%11")
            .arg(font).arg(style).arg(size).arg(center).arg(wrap).arg(top).arg(text)
            .arg(left).arg(right).arg(upper).arg(lower);
    }
};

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
        if (m_book) workbook_close(m_book);
    }
    bool ok() const { return m_book && m_sheet; }
    lxw_worksheet* sheet() const { return m_sheet; }
    lxw_format* format(const CellStyle& s) {
        const QString key = s.key();
        if (lxw_format* f = m_formats.value(key)) return f;
        lxw_format* f = workbook_add_format(m_book);
        if (s.font) format_set_font_name(f, fontName(s.font).toUtf8().constData());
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
    const int t = lineType < 0 ? -lineType : lineType;
    const int thin = LXW_BORDER_THIN;
    switch (t) {
    case 1: s.left = s.right = thin; break;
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
    return Decimal::fromDouble(v.toDouble(), 6);
}

}  // namespace

bool parseDescriptor(const QString& text, ListColumn& column) {
    if (text.count(u',') < 7) return false;
    auto mid = [&](int pos, int len) { return text.mid(pos - 1, len); };
    column = ListColumn();
    column.type = text.isEmpty() ? QChar(u' ') : text.at(0).toUpper();
    column.decimals = mid(3, 1).toInt();
    const double w = mid(5, 4).trimmed().toDouble();
    column.width = w > 0 ? w : 8.38;
    column.font = mid(10, 1).toInt();
    column.style = mid(11, 1).toInt();
    column.size = mid(13, 2).trimmed().toInt();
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
        const int r = (column - 1) % 26;
        out.prepend(QChar(u'A' + r));
        column = (column - 1) / 26;
    }
    return out;
}

bool eprint(const ListSpec& spec, const report::RowSource& rows, const QString& path, QString* error) {
    QVector<ListColumn> cols;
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
    lxw_worksheet* ws = book.sheet();
    const int n = int(cols.size());
    for (int i = 0; i < n; ++i) worksheet_set_column(ws, i, i, cols[i].hidden() ? 0.01 : cols[i].width, nullptr);

    int row = 0;
    const int mid = qBound(0, spec.midcol - 1, qMax(0, n - 1));
    auto write = [&](int r, int c, const QString& text, const CellStyle& s) {
        worksheet_write_string(ws, r, c, text.toUtf8().constData(), book.format(s));
    };
    // Title block.
    const rt::State& st = rt::state();
    write(row++, mid, st._xtitle.trimmed(), {1, 2, 18, true});
    if (!st._xaddress.trimmed().isEmpty())
        write(row++, mid,
              st._xaddress.trimmed() + QStringLiteral("     TEL:") + st._xtel.trimmed() + QStringLiteral("     FAX:") +
                  st._xfax.trimmed(),
              {1, 1, 9, true});
    write(row++, 0, QStringLiteral("列印日期:") + spec.date + QStringLiteral("/頁次:0"), {1, 1, 10});
    write(row++, mid, spec.function, {1, 2, 14, true});
    for (const QString& h : spec.headLines) {
        CellStyle s{1, 1, 11};
        s.text = true;
        s.wrap = h.startsWith(u'!');
        write(row++, 0, s.wrap ? h.mid(1) : h, s);
    }
    if (spec.captionRow) {
        for (int i = 0; i < n; ++i) {
            CellStyle s{cols[i].font, cols[i].style, cols[i].size ? cols[i].size : 11};
            s.upper = s.lower = LXW_BORDER_MEDIUM;
            s.left = s.right = LXW_BORDER_THIN;
            write(row, i, cols[i].caption, s);
        }
        ++row;
    }

    QVector<int> fieldIndex;
    for (const ListColumn& c : cols) fieldIndex << rows.fieldIndex(c.field);
    const int blanked = spec.submark.trimmed().toInt();
    QVector<Decimal> groupSum(n), totalSum(n);
    int counter = 0, subcounter = 0;
    auto styled = [&](int i, int lineType) {
        CellStyle s{cols[i].font, cols[i].style, cols[i].size};
        if (lineType != 0 && lineType != -99) borders(s, lineType, i, n - 1);
        if (lineType < 0) s.wrap = s.top = true;
        return s;
    };
    auto writeCell = [&](int i, const Cell& cell, int lineType) {
        CellStyle s = styled(i, lineType);
        if (cell.kind == Cell::Text) {
            s.text = true;
            write(row, i, cell.text, s);
        } else if (cell.kind == Cell::Number) {
            worksheet_write_number(ws, row, i, cell.number, book.format(s));
        } else {
            worksheet_write_blank(ws, row, i, book.format(s));
        }
    };
    auto endRow = [&](int lineType) {
        if (lineType != 0 && lineType != -99) worksheet_write_string(ws, row, n, " ", nullptr);
        ++row;
    };
    auto sumRow = [&](const QString& label, int count, const QVector<Decimal>& sums, bool firstBlank, int lineType) {
        for (int i = 0; i < n; ++i) {
            Cell c;
            if (i == (firstBlank ? 1 : 0)) {
                c.kind = Cell::Text;
                c.text = label + QString::number(count).rightJustified(4) + QStringLiteral(" 筆");
            } else if (i > (firstBlank ? 1 : 0) && cols[i].summed()) {
                c.kind = Cell::Number;
                c.number = sums[i].rounded(cols[i].decimals).toDouble();
            }
            writeCell(i, c, lineType);
        }
        endRow(lineType);
    };
    const int keyField = n > 0 ? fieldIndex[0] : -1;
    auto keyOf = [&](int r) { return keyField >= 0 ? rows.value(r, keyField).toString() : QString(); };
    const bool grouping = blanked > 0;
    bool groupFirst = true;
    const int count = rows.rowCount();
    for (int r = 0; r < count; ++r) {
        ++counter;
        ++subcounter;
        for (int i = 0; i < n; ++i) {
            Cell c;
            if (!(grouping && !groupFirst && i < blanked) && fieldIndex[i] >= 0) c = cellOf(rows.value(r, fieldIndex[i]));
            writeCell(i, c, spec.lineType);
        }
        endRow(spec.lineType);
        for (int i = 0; i < n; ++i) {
            if (!cols[i].summed() || fieldIndex[i] < 0) continue;
            const Decimal v = decimalOf(rows.value(r, fieldIndex[i])).rounded(cols[i].decimals);
            groupSum[i] += v;
            totalSum[i] += v;
        }
        if (grouping) {
            groupFirst = r + 1 >= count || keyOf(r + 1) != keyOf(r);
            if (groupFirst) {
                if (spec.subtotals)
                    sumRow(QStringLiteral("小計:共"), subcounter, groupSum, true, spec.lineType == 0 ? 0 : 2);
                groupSum.fill(Decimal());
                subcounter = 0;
            }
        }
    }
    if (spec.total) sumRow(QStringLiteral("總計:共"), counter, totalSum, false, 2);
    const QString closeError = book.close();
    if (!closeError.isEmpty()) {
        if (error) *error = path + QStringLiteral(": ") + closeError;
        return false;
    }
    return true;
}

}  // namespace zq::printing
