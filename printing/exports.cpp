/*
 * Writes a laid-out report document as plain text, HTML, ODT, a spreadsheet, JPEG pages or the
 * program's own document form, and reads that last form back. Text and ODT share textLines, which
 * puts the runs on a grid of character columns; it and the spreadsheet writer build on lines(),
 * while HTML places each run by its millimetres. New content is written aside or built in memory
 * before it takes the place of the target. Reading and writing failures leave as a ReportError
 * thrown by fail(). The remaining functions work out export names and folders, ask before
 * replacing files and read a typed page range.
 */
#include "printing/exports.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>

#include "platform/codepage/codepage.h"
#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"

namespace zq::printing {

using report::Document;
using report::DrawOp;
using report::PageRange;
using report::ReportError;

namespace {

// Shared by the whole process; while it is empty, exportFolder() uses a folder below the user's
// documents.
QString g_exportFolder;

// Never returns, so code after a failed check may rely on the check having held.
[[noreturn]] void fail(const QString& reason) { throw ReportError(ReportError::Output, reason); }

// The 0-based pages of a range; empty when nothing is left.
std::pair<int, int> pagesOf(const Document& doc, PageRange range) { return range.resolve(doc.pageCount()); }

// The numeric value of a text with blanks ignored: its leading digits; 0 when none.
int numberOf(const QString& text) {
    QString digits;
    for (QChar c : text) {
        if (c == u' ') continue;
        // isDigit also accepts digits of other scripts, such as full-width ones, so the code point
        // is limited to ASCII. "1 2a3" gives 12: the blank is skipped and the "a" ends the number.
        if (!c.isDigit() || c.unicode() >= 128) break;
        digits += c;
    }
    // Nine digits always fit an int. Without the cut a longer number would overflow and toInt
    // would answer 0.
    return digits.isEmpty() ? 0 : digits.left(9).toInt();
}

// Text runs of a page grouped into lines: runs whose centres lie within 1 mm
// of the line's first run, left to right.
QVector<QVector<const DrawOp*>> lines(const Document& doc, int page) {
    // The lines hold pointers into the document's own runs, so the document must stay alive and
    // unchanged while they are in use.
    QVector<const DrawOp*> runs;
    for (const DrawOp& op : doc.pages[page].ops)
        if (op.kind == DrawOp::Text && !op.text.isEmpty()) runs.append(&op);
    std::stable_sort(runs.begin(), runs.end(),
                     [](const DrawOp* a, const DrawOp* b) { return a->rect.center().y() < b->rect.center().y(); });
    QVector<QVector<const DrawOp*>> out;
    for (int i = 0; i < runs.size();) {
        // The distance is measured from the line's first run, not from the previous one, so a line
        // cannot creep downwards. With centres at 10.0, 10.8 and 11.5 the first two make a line
        // and the third starts the next.
        int j = i + 1;
        while (j < runs.size() && runs[j]->rect.center().y() - runs[i]->rect.center().y() <= 1.0) ++j;
        QVector<const DrawOp*> line(runs.begin() + i, runs.begin() + j);
        std::stable_sort(line.begin(), line.end(),
                         [](const DrawOp* a, const DrawOp* b) { return a->rect.left() < b->rect.left(); });
        out.append(line);
        i = j;
    }
    return out;
}

// Writes `data` to `path` whole or not at all.
void saveWhole(const QString& path, const QByteArray& data) {
    // fail() throws, and a QSaveFile destroyed without commit drops what was written, so an
    // existing file at `path` stays as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) fail(f.errorString());
    if (f.write(data) != data.size()) fail(f.errorString());
    if (!f.commit()) fail(f.errorString());
}

// QString::number writes a decimal point in every locale, as CSS needs: 210 becomes "210.00mm".
QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

// ---- our own document form ----

constexpr quint32 kMagic = 0x5a515244;  // "ZQRD"
// readBinary refuses any other number, so a change to the order or type of the stored fields needs
// a new one here.
constexpr quint16 kVersion = 1;

// The order and width of the values are the file format. readBinary takes them back in exactly
// this order, so both functions have to change together.
void writeBinary(QDataStream& s, const Document& doc) {
    s << kMagic << kVersion;
    // The stream version is fixed so that a program built with a later Qt still writes and reads
    // rectangles, texts and variants in the same encoding. The two plain integers before it do not
    // depend on the version.
    s.setVersion(QDataStream::Qt_6_0);
    const auto& p = doc.page;
    s << doc.layoutName << p.paper << p.width << p.height << p.landscape << p.left << p.top << p.right << p.bottom
      << qint32(p.copies) << p.source << p.printer;
    // Container sizes are 64 bits wide in a 64-bit Qt 6 build; the cast fixes each count at the
    // four bytes the reader takes.
    s << qint32(doc.fonts.size());
    for (const auto& f : doc.fonts) s << f.name << f.size << f.bold << f.italic << f.underline;
    s << qint32(doc.fontSubstitutes.size());
    for (auto it = doc.fontSubstitutes.cbegin(); it != doc.fontSubstitutes.cend(); ++it)
        s << it.key() << it->print << it->screen;
    s << doc.variables;
    s << qint32(doc.pages.size());
    for (const auto& page : doc.pages) {
        s << qint32(page.ops.size());
        for (const DrawOp& op : page.ops)
            s << quint8(op.kind) << op.align << op.penStyle << op.font << op.rect << op.text << quint32(op.color)
              << quint32(op.fill) << op.pen << op.radius << op.data;
    }
}

Document readBinary(QDataStream& s) {
    quint32 magic = 0;
    quint16 version = 0;
    s >> magic >> version;
    // Checked before anything else is read, so data of another kind ends here and is not taken for
    // counts and texts.
    if (magic != kMagic || version != kVersion) fail(QStringLiteral("不是報表文件檔"));
    s.setVersion(QDataStream::Qt_6_0);
    Document doc;
    auto& p = doc.page;
    qint32 copies = 1, n = 0;
    s >> doc.layoutName >> p.paper >> p.width >> p.height >> p.landscape >> p.left >> p.top >> p.right >> p.bottom >>
        copies >> p.source >> p.printer;
    p.copies = copies;
    s >> n;
    // A count is checked before it is used, because a damaged one could ask for an enormous loop
    // or allocation. The counts of substitutes, pages and runs below get the same treatment with
    // their own limits.
    if (n < 0 || n > 100000) fail(QStringLiteral("報表文件檔已損壞"));
    for (int i = 0; i < n; ++i) {
        report::FontSpec f;
        s >> f.name >> f.size >> f.bold >> f.italic >> f.underline;
        doc.fonts.append(f);
    }
    s >> n;
    if (n < 0 || n > 100000) fail(QStringLiteral("報表文件檔已損壞"));
    for (int i = 0; i < n; ++i) {
        QString key;
        report::FontSubstitute sub;
        s >> key >> sub.print >> sub.screen;
        doc.fontSubstitutes.insert(key, sub);
    }
    s >> doc.variables >> n;
    if (n < 0 || n > 1000000) fail(QStringLiteral("報表文件檔已損壞"));
    doc.pages.resize(n);
    for (auto& page : doc.pages) {
        qint32 ops = 0;
        s >> ops;
        // Reading past the end yields zeros and sets the stream's status, so a cut-off file shows
        // in the status and not in the count.
        if (ops < 0 || ops > 10000000 || s.status() != QDataStream::Ok) fail(QStringLiteral("報表文件檔已損壞"));
        page.ops.resize(ops);
        for (DrawOp& op : page.ops) {
            quint8 kind = 0;
            quint32 color = 0, fill = 0;
            s >> kind >> op.align >> op.penStyle >> op.font >> op.rect >> op.text >> color >> fill >> op.pen >>
                op.radius >> op.data;
            // The byte is compared before the cast, so no value outside the enumeration gets into
            // the document. Chart has to stay the highest kind for this test to hold.
            if (kind > DrawOp::Chart) fail(QStringLiteral("報表文件檔已損壞"));
            op.kind = DrawOp::Kind(kind);
            op.color = color;
            op.fill = fill;
        }
    }
    // QDataStream keeps its first error until it is reset, so one test here covers the reads above
    // that were not checked singly.
    if (s.status() != QDataStream::Ok) fail(QStringLiteral("報表文件檔已損壞"));
    // A text run's font is an index into doc.fonts: with two fonts, 0 and 1 pass and 2 is refused.
    // Other kinds of run are not tested.
    for (const auto& page : doc.pages)
        for (const DrawOp& op : page.ops)
            if (op.kind == DrawOp::Text && (op.font < 0 || op.font >= doc.fonts.size()))
                fail(QStringLiteral("報表文件檔已損壞"));
    return doc;
}

// The names are the element names of the XML form; fromXml compares against the same words.
const char* kindName(DrawOp::Kind k) {
    switch (k) {
    case DrawOp::Text: return "text";
    case DrawOp::Line: return "line";
    case DrawOp::Rect: return "rect";
    case DrawOp::Image: return "image";
    case DrawOp::Chart: return "chart";
    }
    return "text";
}

// The XML form holds less than the binary one. Margins, copies, source, printer, variables, font
// substitutes and the data of a run are not written, so a document read back has the defaults for
// them.
QByteArray toXml(const Document& doc) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("layout"), doc.layoutName);
    const auto& p = doc.page;
    // Attributes written after an empty element still belong to it until the next element starts,
    // so the paper and font attributes must follow directly.
    w.writeEmptyElement(QStringLiteral("paper"));
    w.writeAttribute(QStringLiteral("name"), p.paper);
    // QString::number keeps six significant digits by default, here and for the positions below:
    // 123.45678 is stored as 123.457.
    w.writeAttribute(QStringLiteral("width"), QString::number(p.width));
    w.writeAttribute(QStringLiteral("height"), QString::number(p.height));
    w.writeAttribute(QStringLiteral("landscape"), p.landscape ? QStringLiteral("1") : QStringLiteral("0"));
    for (const auto& f : doc.fonts) {
        w.writeEmptyElement(QStringLiteral("font"));
        w.writeAttribute(QStringLiteral("name"), f.name);
        w.writeAttribute(QStringLiteral("size"), QString::number(f.size));
        // One letter for each style that is set: a bold italic font gets "bi", a plain one an
        // empty text. The reader looks for the letters in any order.
        w.writeAttribute(QStringLiteral("style"), QString::fromLatin1(f.bold ? "b" : "") +
                                                      QLatin1String(f.italic ? "i" : "") +
                                                      QLatin1String(f.underline ? "u" : ""));
    }
    for (const auto& page : doc.pages) {
        w.writeStartElement(QStringLiteral("page"));
        for (const DrawOp& op : page.ops) {
            if (op.kind == DrawOp::Chart) continue;  // a chart's description has no text form
            w.writeStartElement(QString::fromLatin1(kindName(op.kind)));
            w.writeAttribute(QStringLiteral("x"), QString::number(op.rect.x()));
            w.writeAttribute(QStringLiteral("y"), QString::number(op.rect.y()));
            w.writeAttribute(QStringLiteral("w"), QString::number(op.rect.width()));
            w.writeAttribute(QStringLiteral("h"), QString::number(op.rect.height()));
            // Written in base 16 without a prefix and with the alpha part, so opaque black is
            // "ff000000". hex() in fromXml reads it the same way.
            w.writeAttribute(QStringLiteral("color"), QString::number(op.color, 16));
            if (op.kind == DrawOp::Text) {
                w.writeAttribute(QStringLiteral("font"), QString::number(op.font));
                w.writeAttribute(QStringLiteral("align"), QString::number(op.align));
            } else if (op.kind != DrawOp::Image) {
                w.writeAttribute(QStringLiteral("pen"), QString::number(op.pen));
                w.writeAttribute(QStringLiteral("style"), QString::number(op.penStyle));
                if (op.kind == DrawOp::Rect) {
                    w.writeAttribute(QStringLiteral("fill"), QString::number(op.fill, 16));
                    w.writeAttribute(QStringLiteral("radius"), QString::number(op.radius));
                }
            }
            if (!op.text.isEmpty()) w.writeCharacters(op.text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Reads the elements as a flat sequence in which order matters: the fonts come before the text
// runs that name them, and a page comes before its runs. A run goes to the page started last.
Document fromXml(const QByteArray& data) {
    QXmlStreamReader r(data);
    Document doc;
    bool root = false;
    // An attribute that is missing or not a number counts as 0. Where 0 would be the wrong
    // default, as for colour and line style, the code below asks first whether the attribute
    // exists.
    auto num = [&](const char* name) { return r.attributes().value(QLatin1String(name)).toDouble(); };
    auto hex = [&](const char* name) { return r.attributes().value(QLatin1String(name)).toUInt(nullptr, 16); };
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView n = r.name();
        // The first element decides whether this is a report at all; its name must be "report".
        if (!root) {
            if (n != u"report") fail(QStringLiteral("不是報表文件檔"));
            root = true;
            doc.layoutName = r.attributes().value(QStringLiteral("layout")).toString();
        } else if (n == u"paper") {
            doc.page.paper = r.attributes().value(QStringLiteral("name")).toString();
            doc.page.width = num("width");
            doc.page.height = num("height");
            doc.page.landscape = r.attributes().value(QStringLiteral("landscape")) == u"1";
        } else if (n == u"font") {
            report::FontSpec f;
            f.name = r.attributes().value(QStringLiteral("name")).toString();
            f.size = num("size");
            const QStringView style = r.attributes().value(QStringLiteral("style"));
            f.bold = style.contains(u'b');
            f.italic = style.contains(u'i');
            f.underline = style.contains(u'u');
            doc.fonts.append(f);
        } else if (n == u"page") {
            doc.pages.append(report::Page{});
        } else {
            DrawOp op;
            if (n == u"text") op.kind = DrawOp::Text;
            else if (n == u"line") op.kind = DrawOp::Line;
            else if (n == u"rect") op.kind = DrawOp::Rect;
            else if (n == u"image") op.kind = DrawOp::Image;
            else fail(QStringLiteral("報表文件檔有不明的元素 ") + n.toString());
            // A run ahead of the first page has nowhere to go, and pages.last() below needs at
            // least one page.
            if (doc.pages.isEmpty()) fail(QStringLiteral("報表文件檔已損壞"));
            op.rect = QRectF(num("x"), num("y"), num("w"), num("h"));
            op.color = r.attributes().hasAttribute(QStringLiteral("color")) ? hex("color") : 0xff000000;
            op.font = qint16(num("font"));
            op.align = quint8(num("align"));
            op.pen = float(num("pen"));
            // Text and image runs are written without a style, so its absence means a solid line,
            // not style 0.
            op.penStyle = r.attributes().hasAttribute(QStringLiteral("style")) ? quint8(num("style"))
                                                                               : quint8(Qt::SolidLine);
            op.fill = hex("fill");
            op.radius = float(num("radius"));
            // Reading the text moves the reader on to the end of the element, after which its
            // attributes are gone. It therefore has to follow all the attribute reads.
            op.text = r.readElementText();
            if (op.kind == DrawOp::Text && (op.font < 0 || op.font >= doc.fonts.size()))
                fail(QStringLiteral("報表文件檔的字型不存在"));
            doc.pages.last().ops.append(op);
        }
    }
    // A parse error makes atEnd() true and so merely ends the loop; it has to be asked for here,
    // or half a document would be returned as a whole one.
    if (r.hasError()) fail(QStringLiteral("第 %1 行: %2").arg(r.lineNumber()).arg(r.errorString()));
    if (!root) fail(QStringLiteral("不是報表文件檔"));
    return doc;
}

}  // namespace

QString formatCode(ExportFormat format) {
    switch (format) {
    case ExportFormat::Xls: return QStringLiteral("XLS");
    case ExportFormat::Html: return QStringLiteral("HTML");
    case ExportFormat::Pdf: return QStringLiteral("PDF");
    case ExportFormat::Doc: return QStringLiteral("DOC");
    case ExportFormat::Document: return documentCode();
    case ExportFormat::Xml: return QStringLiteral("XML");
    case ExportFormat::Txt: return QStringLiteral("TXT");
    case ExportFormat::Tif: return QStringLiteral("TIF");
    case ExportFormat::Jpg: return QStringLiteral("JPG");
    }
    return {};
}

// The folder is made when it is first needed. Access is narrowed to the owner just when this call
// has created it, so a folder that already exists keeps its permissions.
QString exportFolder() {
    QString folder = g_exportFolder;
    if (folder.isEmpty()) {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty()) docs = QDir::homePath();
        folder = docs + QStringLiteral("/zqexport");
    }
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QDir::cleanPath(folder);
}

// An empty text brings back the default folder.
void setExportFolder(const QString& folder) { g_exportFolder = folder; }

// A plain name goes into the export folder, while a text with a slash or backslash is taken as a
// path of its own and merely tidied: "/tmp/x/../a.pdf" becomes "/tmp/a.pdf". A blank text gives an
// empty path, which the caller has to expect.
QString exportPath(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) return {};
    if (!name.contains(u'/') && !name.contains(u'\\')) return exportFolder() + u'/' + name;
    return QDir::cleanPath(QDir::fromNativeSeparators(name));
}

bool confirmReplace(const QString& path) { return confirmReplace(QStringList{path}); }

// Asks once at most, naming the first path that exists, and the answer stands for the whole list.
// With A2.JPG and A3.JPG present, the question names A2.JPG. When none exists the answer is true
// without a question.
bool confirmReplace(const QStringList& paths) {
    for (const QString& p : paths) {
        if (!QFileInfo::exists(p)) continue;
        const QString text = txt(u"Y檔案已存在,是否覆蓋? ");
        return msgbox(text + QDir::toNativeSeparators(p)) == IdYes;
    }
    return true;
}

// Pages count from 1 and a missing number reads as 0, which the steps below fill in. "5" gives 5
// to 5, "3-7" gives 3 to 7, "7-3" is turned round to 3 to 7, "-4" gives 1 to 4, "4-" gives 4 to 4
// and an empty text 1 to 1. The upper end is not held against the page count here.
PageRange previewRange(const QString& text) {
    const qsizetype dash = text.indexOf(u'-');
    int first = numberOf(dash < 0 ? text : text.left(dash));
    int last = dash < 0 ? 0 : numberOf(text.mid(dash + 1));
    if (first == 0) first = 1;
    if (last == 0) last = first;
    if (last < first) std::swap(first, last);
    return {first, last};
}

QStringList textLines(const Document& doc, int page) {
    constexpr double kColumn = 2.0;  // mm per text column
    QStringList out;
    if (page < 0 || page >= doc.pageCount()) return out;
    const double margin = doc.page.left;
    // With a left margin of 10 mm, a position of 30 mm falls on column 10.
    auto col = [&](double x) { return qRound((x - margin) / kColumn); };
    for (const auto& line : lines(doc, page)) {
        QString text;
        int used = 0;  // columns filled
        for (const DrawOp* op : line) {
            // The width comes from big5Width and not from the number of characters, and both
            // `start` and `used` count in these columns.
            const int width = codepage::big5Width(op->text);
            // The run's alignment decides which edge is kept: a right-aligned run 6 columns wide
            // whose right edge is at column 40 starts at 34, so figures of different length still
            // end below each other.
            int start = (op->align & Qt::AlignRight)     ? col(op->rect.right()) - width
                        : (op->align & Qt::AlignHCenter) ? col(op->rect.center().x()) - width / 2
                                                         : col(op->rect.left());
            // Runs that would touch or overlap are pushed right with one blank between them: after
            // 12 filled columns, a run meant for column 9 starts at 13.
            if (used > 0) start = std::max(start, used + 1);
            // For the first run this lifts a negative start, from a run left of the margin, to 0;
            // the count of blanks below is thus never negative.
            start = std::max(start, used);
            text += QString(start - used, u' ') + op->text;
            used = start + width;
        }
        out << text;
    }
    return out;
}

void writeText(const Document& doc, const QString& path, PageRange range) {
    const auto [from, to] = pagesOf(doc, range);
    QString out;
    for (int p = from; p <= to; ++p) {
        // The form feed stands between pages, so neither the first page begins nor the last one
        // ends with it.
        if (p > from) out += u'\f';
        for (const QString& l : textLines(doc, p)) out += l + u'\n';
    }
    saveWhole(path, out.toUtf8());
}

// Each page is a box of the paper's size, and each text run a span placed in it by millimetres.
// Lines, rectangles, images and charts are left out.
void writeHtml(const Document& doc, const QString& path, PageRange range) {
    const auto [from, to] = pagesOf(doc, range);
    const QSizeF size = doc.pageSize();
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
         doc.layoutName.toHtmlEscaped() + QStringLiteral("</title>\n<style>\n");
    h += QStringLiteral(".page{position:relative;width:%1;height:%2;margin:4mm auto;border:1px solid #999;"
                        "background:#fff;overflow:hidden}\n"
                        ".page span{position:absolute;white-space:pre}\n")
             .arg(mm(size.width()), mm(size.height()));
    h += QStringLiteral("</style>\n</head>\n<body>\n");
    for (int p = from; p <= to; ++p) {
        // The id is the page's number in the whole document, not in the range: an export of pages
        // 3 to 4 has page3 and page4.
        h += QStringLiteral("<div class=\"page\" id=\"page%1\">\n").arg(p + 1);
        for (const DrawOp& op : doc.pages[p].ops) {
            if (op.kind != DrawOp::Text || op.text.isEmpty()) continue;
            const report::FontSpec& f = doc.fonts.value(op.font);
            // %4 fills both the height and the line height, which centres a single line of text
            // vertically in its box.
            QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;line-height:%4;font-size:%5pt")
                                .arg(mm(op.rect.left()), mm(op.rect.top()), mm(op.rect.width()),
                                     mm(op.rect.height()), QString::number(f.size));
            if (op.align & Qt::AlignRight) style += QStringLiteral(";text-align:right");
            else if (op.align & Qt::AlignHCenter) style += QStringLiteral(";text-align:center");
            if (f.bold) style += QStringLiteral(";font-weight:bold");
            if (f.italic) style += QStringLiteral(";font-style:italic");
            if (f.underline) style += QStringLiteral(";text-decoration:underline");
            // The alpha part is masked off. Black is the browser's default and adds nothing, while
            // 0xff0000ff becomes "#0000ff", filled with zeros to six digits.
            if ((op.color & 0xffffff) != 0)
                style += QStringLiteral(";color:#%1").arg(op.color & 0xffffff, 6, 16, QLatin1Char('0'));
            h += QStringLiteral("<span style=\"%1\">%2</span>\n").arg(style, op.text.toHtmlEscaped());
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    saveWhole(path, h.toUtf8());
}

void writeOdt(const Document& doc, const QString& path, PageRange range) {
    const auto [from, to] = pagesOf(doc, range);
    QTextDocument text;
    QTextCursor cur(&text);
    QTextCharFormat chars;
    // textLines lines up its columns with blanks, which works just with a fixed-width font.
    chars.setFontFamilies({QStringLiteral("Noto Sans Mono CJK TC"), QStringLiteral("monospace")});
    chars.setFontPointSize(9);
    bool firstBlock = true;
    for (int p = from; p <= to; ++p) {
        const QStringList pageLines = textLines(doc, p);
        for (int i = 0; i < pageLines.size(); ++i) {
            QTextBlockFormat block;
            // The break hangs on the first line of each later page, so a page without text lines
            // adds none.
            if (i == 0 && p > from) block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // A new QTextDocument already holds one empty block. The first line takes that block
            // over, since inserting another would leave an empty paragraph at the top.
            if (firstBlock) {
                cur.setBlockFormat(block);
                firstBlock = false;
            } else {
                cur.insertBlock(block);
            }
            cur.insertText(pageLines[i], chars);
        }
    }
    // The document is built in memory so that saveWhole can replace the target in one step.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&text)) fail(QStringLiteral("無法產生 ODT 文件"));
    saveWhole(path, buffer.data());
}

void writeXlsx(const Document& doc, const QString& path, PageRange range) {
    const auto [from, to] = pagesOf(doc, range);
    // Columns: the distinct left edges of the runs, those within 2 mm of
    // each other sharing a column.
    std::vector<double> lefts;
    for (int p = from; p <= to; ++p)
        for (const DrawOp& op : doc.pages[p].ops)
            if (op.kind == DrawOp::Text && !op.text.isEmpty()) lefts.push_back(op.rect.left());
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> columns;
    // The distance counts from the column's first edge: edges at 10, 11.5 and 13 mm give columns
    // at 10 and 13. Sorting beforehand makes this one pass enough.
    for (double x : lefts)
        if (columns.empty() || x - columns.back() > 2.0) columns.push_back(x);
    auto columnOf = [&](double x) {
        // Finds the last column that starts at or before x: with columns at 10 and 13, an edge at
        // 11.5 belongs to column 0. The tiny addition keeps a rounding difference from moving an
        // edge one column to the left.
        const auto it = std::upper_bound(columns.begin(), columns.end(), x + 1e-6);
        return it == columns.begin() ? 0 : int(it - columns.begin()) - 1;
    };

    // Written beside the target and renamed, so a failure leaves the old file.
    const QFileInfo target(path);
    // The temporary file lies in the target's folder, so the rename at the end stays within one
    // file system.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
    if (!tmp.open()) fail(tmp.errorString());
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());
    // The name exists once the file has been opened. It is closed again because the workbook
    // library opens the file by its name.
    tmp.close();

    lxw_workbook* wb = workbook_new(tmpName.constData());
    if (!wb) fail(QStringLiteral("無法建立試算表檔"));
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* right = workbook_add_format(wb);
    format_set_align(right, LXW_ALIGN_RIGHT);
    for (size_t c = 0; c < columns.size(); ++c) {
        // A column reaches to the next one, at 2 mm per character of width and never less than 2
        // characters: columns at 10 and 40 mm make the first 15 wide. The last has no neighbour
        // and counts as 25 mm, so 12.5.
        const double next = c + 1 < columns.size() ? columns[c + 1] : columns[c] + 25;
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(2.0, (next - columns[c]) / 2.0), nullptr);
    }
    lxw_row_t row = 0;
    for (int p = from; p <= to; ++p) {
        for (const auto& line : lines(doc, p)) {
            std::map<int, std::pair<QString, bool>> cells;  // column: text, right-aligned
            for (const DrawOp* op : line) {
                // Runs of one line that fall into the same column are joined with a blank, as a
                // second write would replace the first. The last of them decides the alignment.
                auto& cell = cells[columnOf(op->rect.left())];
                cell.first = cell.first.isEmpty() ? op->text : cell.first + u' ' + op->text;
                cell.second = op->align & Qt::AlignRight;
            }
            // Each cell is written as a text, amounts too, so the sheet shows them with the
            // formatting of the print.
            for (const auto& [col, cell] : cells)
                worksheet_write_string(ws, row, lxw_col_t(col), cell.first.toUtf8().constData(),
                                       cell.second ? right : nullptr);
            ++row;
        }
        ++row;  // a blank row between pages
    }
    // Closing writes the file and frees the workbook with its sheet and format, on an error as
    // well, so none of the three may be used after this.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(tmp.fileName());
        fail(QString::fromUtf8(lxw_strerror(err)));
    }
    // QFile::rename does not overwrite, so the old target has to be removed before the finished
    // file takes its name.
    QFile::remove(path);
    if (!QFile::rename(tmp.fileName(), path)) {
        QFile::remove(tmp.fileName());
        fail(QStringLiteral("無法寫入 ") + path);
    }
}

void writeDocument(const Document& doc, const QString& path, bool xml) {
    if (xml) {
        saveWhole(path, toXml(doc));
        return;
    }
    QByteArray raw;
    {
        QDataStream s(&raw, QIODevice::WriteOnly);
        writeBinary(s, doc);
    }
    // qCompress puts the original length in front of the data, which qUncompress in readDocument
    // relies on; another compressor could not simply take its place.
    saveWhole(path, qCompress(raw));
}

Document readDocument(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(f.errorString());
    const QByteArray data = f.readAll();
    // The form is told by the path, in any letter case, and not by the content. A file written
    // with `xml` set therefore needs XML in its name to be read back.
    if (path.toUpper().contains(QLatin1String("XML"))) return fromXml(data);
    const QByteArray raw = qUncompress(data);
    // qUncompress answers with an empty array for data it cannot unpack, so a file of another kind
    // is refused here.
    if (raw.isEmpty()) fail(QStringLiteral("不是報表文件檔"));
    QDataStream s(raw);
    return readBinary(s);
}

// Numbers start at 1 and are not filled with zeros: "A" with 3 pages gives A1.JPG, A2.JPG and
// A3.JPG. writeJpgPages takes its names from here, so they can be known before anything is
// written.
QStringList jpgNames(const QString& mainName, int pages) {
    QStringList names;
    for (int i = 1; i <= pages; ++i) names << mainName + QString::number(i) + QStringLiteral(".JPG");
    return names;
}

// Takes the whole document, without a page range. Each page is a file of its own, so when one
// fails, the pages saved before it remain.
QStringList writeJpgPages(const Document& doc, const QString& mainName) {
    const QStringList names = jpgNames(mainName, doc.pageCount());
    const report::Renderer renderer(doc, report::FontTarget::Screen);
    for (int i = 0; i < names.size(); ++i) {
        // JPEG has no transparency, so the page is drawn in a format without an alpha channel.
        const QImage img = renderer.image(i, 150, QImage::Format_RGB888);
        QSaveFile f(names[i]);
        if (!f.open(QIODevice::WriteOnly)) fail(f.errorString());
        // The commit is tried after the image has been written in full; otherwise the unfinished
        // file is dropped and an older one of that name stays.
        if (!img.save(&f, "JPG", 80) || !f.commit()) fail(QStringLiteral("無法寫入 ") + names[i]);
    }
    return names;
}

}  // namespace zq::printing
