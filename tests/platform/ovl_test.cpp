/*
 * Checks how a set of named values is written to a line-based text file and read back, from exact
 * round trips through hand-edited and damaged input to size limits and failed saves. The usual
 * path builds a VariableSet or raw bytes, stores them in a temporary folder, loads or parses them
 * into another set, and compares names, values, status and reported lines. Running out of memory
 * is tried in a child process, so that the lowered address-space limit does not stay with the
 * other tests. The file-size limit is lowered in the test process itself and put back before the
 * results are checked.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include "childprocess.h"
#include "platform/ovl/ovl.h"

using namespace zq::ovl;
using namespace Qt::StringLiterals;
using zq::Decimal;

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// against content they know to be there.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The helper returns void because the ASSERT macros need that. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

Value num(const char* s) { return Value(Decimal::fromString(QString::fromLatin1(s))); }
Value txt(const QString& s) { return Value(s); }

// A settings string: a few settings, then blanks up to 500 characters.
QString settingsString(const QString& head) { return head.leftJustified(500, u' '); }

// Hidden entries are included so that a leftover temporary file shows up even if its name starts
// with a dot. The list comes sorted by name, which the comparisons rely on.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(Ovl, EveryTypeRoundTripsExactly) {
    // Element numbers start at 1. All four elements of this array are set, each with a different
    // type, while the grid below has only two of its six set, so the file must keep set and unset
    // elements apart.
    Value list = Value::array(4);
    list.setAt(1, txt(u"甲 "_s));
    list.setAt(2, num("-3.25"));
    list.setAt(3, Value(QDate(2024, 2, 29)));
    list.setAt(4, Value(true));
    Value grid = Value::array(2, 3);
    grid.setAt(1, 1, txt(QString()));  // an empty text is not an unset element
    grid.setAt(2, 3, Value(QDate()));

    const struct { const char* name; Value value; } cases[] = {
        {"_xsysmark", txt(settingsString(u"1100!0 a"_s))},
        {"_xsysmark2", txt(QString(400, u'0').leftJustified(500, u' '))},
        {"_xsysmarka", txt(QString(30, u'0'))},
        {"_xtitle", txt(u"台灣精品貿易股份有限公司   "_s)},
        {"_xaddress", txt(u"台北市\n中正區 \"一號\"\r\n\tB棟 \\n 字面"_s)},
        {"_xcontrol", txt(u"a\x01\x1f\x7f\u0085\u2028\ufeffz"_s)},
        {"_xsurrogates", txt(u"😀"_s + QChar(0xd800) + u"x"_s + QChar(0xdc00))},
        {"_xbackslash", txt(u"\\u0041 \\"_s)},
        {"_xempty", txt(QString())},
        {"_xblanks", txt(u"     "_s)},
        {"_xformrgb", Value(14215660)},
        {"_xzero", Value(0)},
        {"_xneg", num("-0.000000001")},
        {"_xbig", num("9999999999999999999999999999.123456789")},
        {"_xtoday", Value(QDate(2024, 5, 1))},
        {"_xnodate", Value(QDate())},
        {"_xfirst", Value(QDate(1, 1, 1))},
        {"_xlast", Value(QDate(9999, 12, 31))},
        {"_xyes", Value(true)},
        {"_xno", Value(false)},
        {"_xlist", list},
        {"_xgrid", grid},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sysinit.ovl"_s);
    VariableSet out;
    for (const auto& c : cases) ASSERT_TRUE(out.set(QString::fromLatin1(c.name), c.value)) << c.name;
    ASSERT_TRUE(out.save(path).ok);

    VariableSet in;
    const LoadResult r = in.load(path);
    EXPECT_EQ(r.status, LoadStatus::Loaded) << r.message(path).toStdString();
    // An array counts as one variable here, however many of its elements have lines of their own.
    EXPECT_EQ(r.variables, static_cast<int>(std::size(cases)));
    for (const auto& c : cases) {
        // The names were stored in lower case and are looked up in upper case, so the lookup has
        // to ignore case.
        const Value* v = in.find(QString::fromLatin1(c.name).toUpper());
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_TRUE(*v == c.value) << c.name << " read back as " << v->text().toStdString();
    }
    EXPECT_TRUE(in == out);

    // One line per variable and per set array element, plus header, comment and end line.
    const QByteArray file = readAll(path);
    // For the 22 cases this is 22 + 4 list elements + 2 grid elements + 3 = 31 line ends. The sum
    // also proves that line breaks inside a text are escaped: a raw one from _xaddress would raise
    // the count.
    EXPECT_EQ(file.count('\n'), static_cast<qsizetype>(std::size(cases)) + 4 + 2 + 3);
    // _xaddress holds a carriage return, so this covers escaping as well as the line ends.
    EXPECT_FALSE(file.contains('\r'));
    EXPECT_TRUE(file.contains("\n_xformrgb number 14215660\n"));
    EXPECT_TRUE(file.contains(u"\n_xtitle text \"台灣精品貿易股份有限公司   \"\n"_s.toUtf8()));
    EXPECT_TRUE(file.contains("\n_xtoday date 2024-05-01\n"));
    EXPECT_TRUE(file.contains("\n_xgrid[2,3] date empty\n"));
    // No earlier file existed at this path, so the save has no previous copy to keep beside it
    // either.
    EXPECT_EQ(entries(dir.path()), QStringList{u"sysinit.ovl"_s});  // no temporary file left
}

TEST(Ovl, RightsArrayIsWrittenSparselyAndRoundTrips) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sysinit.ovl"_s);
    // The byte limits prove that unset elements take no room. A line such as _xUr[60,200] text
    // "1111011   " has 31 bytes with its line end, so 12000 elements need at most about 372000
    // bytes, and 25 elements stay below 1000.
    const struct { const char* what; int filled; qint64 maxBytes; } cases[] = {
        {"no element set", 0, 200},
        {"a user's few rights", 25, 2000},
        {"every element set", 60 * 200, 500000},
    };
    for (const auto& c : cases) {
        Value ur = Value::array(60, 200);
        // Turns a running number into a row and a column, both from 1: i = 24 gives (1,25), i =
        // 200 gives (2,1) and i = 11999 gives (60,200).
        for (int i = 0; i < c.filled; ++i) ur.setAt(i / 200 + 1, i % 200 + 1, txt(u"1111011   "_s));
        VariableSet out;
        out.set(u"_xUr"_s, ur);
        ASSERT_TRUE(out.save(path).ok) << c.what;
        EXPECT_LE(QFileInfo(path).size(), c.maxBytes) << c.what;

        VariableSet in;
        EXPECT_TRUE(in.load(path).ok()) << c.what;
        const Value& back = in.value(u"_XUR");
        // The size is checked apart from the content because with no element set it is all the
        // file can tell about the array.
        EXPECT_EQ(back.rows(), 60) << c.what;
        EXPECT_EQ(back.columns(), 200) << c.what;
        EXPECT_TRUE(back == ur) << c.what;
    }
}

TEST(Ovl, ValuesAndNames) {
    // Writing outside the bounds, or putting an array into an element, is refused with false.
    // Reading outside the bounds, or indexing a plain value, gives an empty Value instead of an
    // error.
    Value a = Value::array(3, 2);
    EXPECT_FALSE(a.setAt(4, 1, Value(1)));
    EXPECT_FALSE(a.setAt(1, 3, Value(1)));
    EXPECT_FALSE(a.setAt(0, 1, Value(1)));
    EXPECT_FALSE(a.setAt(1, 1, Value::array(2)));
    EXPECT_TRUE(a.at(9, 9) == Value());
    EXPECT_TRUE(Value(1).at(1) == Value());
    // The limit applies to the product of rows and columns: 500 * 200 is exactly kMaxElements and
    // is allowed, while one element more gives an array with no elements at all.
    EXPECT_EQ(Value::array(Value::kMaxElements + 1).elementCount(), 0);
    EXPECT_EQ(Value::array(500, 200).elementCount(), Value::kMaxElements);
    EXPECT_EQ(Value::array(1000, 1000).elementCount(), 0);

    VariableSet s;
    EXPECT_FALSE(s.set(u"9lives"_s, Value(1)));
    EXPECT_FALSE(s.set(u"a b"_s, Value(1)));
    EXPECT_FALSE(s.set(QString(), Value(1)));
    EXPECT_TRUE(s.set(u"_xTitle"_s, txt(u"舊"_s)));
    EXPECT_TRUE(s.set(u"公司名"_s, Value(2)));
    // Setting a name again in other case replaces the value but keeps the first spelling and the
    // position, so names() still lists _xTitle first.
    EXPECT_TRUE(s.set(u"_XTITLE"_s, txt(u"新"_s)));
    EXPECT_TRUE(s.set(u"_xlast"_s, Value(3)));
    EXPECT_EQ(s.names(), (QStringList{u"_xTitle"_s, u"公司名"_s, u"_xlast"_s}));
    EXPECT_EQ(s.value(u"_xtitle").text(), u"新"_s);
    EXPECT_TRUE(s.remove(u"_XTitle"));
    EXPECT_EQ(s.value(u"_XLAST").number(), Decimal(3));  // found after the index shifted
    EXPECT_TRUE(s.value(u"_xtitle") == Value());
}

TEST(Ovl, PatternMatching) {
    // A star matches any run, even an empty one ("a" against "a**"), and a question mark exactly
    // one character. The pattern must cover the whole name, without regard to case. For "abcbc"
    // against "a*bc" a star that takes nothing leaves "bc" over, so the matcher has to go back and
    // let it take the first "bc".
    const struct { const char* name; const char* pattern; bool match; } cases[] = {
        {"_xsysmark", "_x*", true},     {"_XSYSMARK2", "_x*mark?", true},
        {"_xsysmark", "_x*mark?", false}, {"_ysysmark", "_x*", false},
        {"_xnowpwd", "_XNOWPWD", true},  {"axbyc", "a*b?c", true},
        {"abcbc", "a*bc", true},        {"ab", "a", false},
        {"a", "a**", true},             {"_xur", "?xur", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VariableSet::matches(QString::fromLatin1(c.name), QString::fromLatin1(c.pattern)), c.match)
            << c.name << " ~ " << c.pattern;
}

TEST(Ovl, SaveMatchingWritesOnlySelectedNames) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sysinit.ovl"_s);
    VariableSet s;
    for (const char* n : {"_xTitle", "_ysysmark", "_xNowPwd", "cLocal", "_zwork", "_xur"})
        s.set(QString::fromLatin1(n), txt(u"v"_s));
    // A name is written when it matches one of the first patterns and none of the second. _xNowPwd
    // matches _x* but is excluded, whereas cLocal and _zwork match nothing in the first list.
    ASSERT_TRUE(s.saveMatching(path, {u"_x*"_s, u"_y*"_s}, {u"_xnowpwd"_s}).ok);
    VariableSet in;
    ASSERT_TRUE(in.load(path).ok());
    EXPECT_EQ(in.names(), (QStringList{u"_xTitle"_s, u"_ysysmark"_s, u"_xur"_s}));
    // Looks at the raw bytes because loading would not reveal a name that stood in a comment or a
    // refused line.
    EXPECT_FALSE(readAll(path).contains("NowPwd"));
}

TEST(Ovl, LoadIsAdditiveAndMissingFileChangesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sysinit.ovl"_s);
    VariableSet declared;
    declared.set(u"_xbkdir"_s, txt(u"ZQ_BACK"_s));
    declared.set(u"_xTitle"_s, txt(u"預設"_s));

    // A copy taken before the load lets the whole set be compared afterwards, not just the status.
    VariableSet before = declared;
    const LoadResult missing = declared.load(path);
    EXPECT_EQ(missing.status, LoadStatus::Missing);
    EXPECT_TRUE(missing.message(path).contains(path));
    EXPECT_TRUE(declared == before);

    // The file covers one declared name in other case and one new name, and leaves _xbkdir out.
    // The load must replace the first, append the second and leave _xbkdir with its declared
    // value.
    writeAll(path, u"ZQ-OVL 1\n_XTITLE text \"台北公司\"\n_xoldverno text \"06.00.0046\"\nEND\n"_s.toUtf8());
    EXPECT_TRUE(declared.load(path).ok());
    EXPECT_EQ(declared.names(), (QStringList{u"_xbkdir"_s, u"_xTitle"_s, u"_xoldverno"_s}));
    EXPECT_EQ(declared.value(u"_xbkdir").text(), u"ZQ_BACK"_s);
    EXPECT_EQ(declared.value(u"_xtitle").text(), u"台北公司"_s);
}

TEST(Ovl, HandEditedFileIsAccepted) {
    // Windows line ends, a byte-order mark, comments, indentation, loose case and blanks.
    const QByteArray content =
        "\xEF\xBB\xBFZQ-OVL 1\r\n"
        "# company\r\n"
        "\r\n"
        "  _XTITLE   TEXT   \"\xE5\x85\xAC\xE5\x8F\xB8\"   \r\n"
        "_xformrgb Number +14215660 \r\n"
        "_xday date 2024-01-05\r\n"
        "_xok logical TRUE\r\n"
        "_xur array 2 3\r\n"
        "    _xUR[ 2 , 3 ] text \"ab\"\r\n"
        "END\r\n";
    VariableSet s;
    // parse works on the bytes directly, so this test needs no file.
    const LoadResult r = s.parse(content);
    EXPECT_EQ(r.status, LoadStatus::Loaded) << r.message(u"f"_s).toStdString();
    EXPECT_EQ(s.value(u"_xtitle").text(), u"公司"_s);
    EXPECT_EQ(s.value(u"_xformrgb").number(), Decimal(14215660));
    EXPECT_EQ(s.value(u"_xday").date(), QDate(2024, 1, 5));
    EXPECT_TRUE(s.value(u"_xok").logical());
    // Blanks inside the brackets and the different case of the array name must still lead to the
    // element of _xur declared one line earlier.
    EXPECT_EQ(s.value(u"_xur").at(2, 3).text(), u"ab"_s);
}

TEST(Ovl, DamagedLinesAreReportedAndGoodOnesKept) {
    // Each line is wrong in one way and is paired with the problem it must be reported as. The
    // last two show that the encoding is checked before the syntax: the final one has stray bytes
    // after a closed text, yet gives BadEncoding and not BadText.
    const struct { QByteArray line; Problem problem; } bad[] = {
        {"_xa number 12abc", Problem::BadNumber},
        {"_xa number 1e3", Problem::BadNumber},
        {"_xa number 1.", Problem::BadNumber},
        {"_xb date 2024-02-30", Problem::BadDate},
        {"_xb date 2024-2-3", Problem::BadDate},
        {"_xc logical yes", Problem::BadLogical},
        {"_xd text \"unterminated", Problem::BadText},
        {"_xd text \"a\" trailing", Problem::BadText},
        {"_xd text \"bad \\q escape\"", Problem::BadText},
        {"_xd text \"\\u12\"", Problem::BadText},
        {"_xd text abc", Problem::BadText},
        {"_xe blob 1", Problem::UnknownType},
        {"9abc text \"x\"", Problem::BadName},
        {"_xf", Problem::BadLine},
        {"_xg text", Problem::BadLine},
        {"_xh array 0 5", Problem::BadArraySize},
        {"_xh array 100000 100000", Problem::BadArraySize},
        {"_xh array two", Problem::BadArraySize},
        {"_xnope[1] text \"x\"", Problem::UnknownArray},
        {"_xgrid[3,1] text \"x\"", Problem::BadIndex},
        {"_xgrid[1] text \"x\"", Problem::BadIndex},
        {"_xgrid[a,1] text \"x\"", Problem::BadIndex},
        {"_xgrid[1,1 text \"x\"", Problem::BadIndex},
        {"_xgrid[1,1] array 2", Problem::UnknownType},
        {"_xok1 text \"second\"", Problem::Duplicate},
        {"_xbytes text \"\xE5\x85\"", Problem::BadEncoding},
        {"_xbytes text \"ok\" \xE5\x85", Problem::BadEncoding},  // cut inside a character
    };
    QByteArray content = "ZQ-OVL 1\n_xok1 text \"first\"\n_xgrid array 2 2\n";
    for (const auto& b : bad) content += b.line + '\n';
    // Good lines after the bad ones prove that reading goes on. The line after END must be
    // reported and its variable not taken.
    content += "_xgrid[2,2] number 7\n_xok2 number 5\nEND\n_xlate text \"x\"\n";

    VariableSet s;
    const LoadResult r = s.parse(content);
    EXPECT_EQ(r.status, LoadStatus::Damaged);
    // One error for each bad line, plus one for the line after END.
    ASSERT_EQ(r.errors.size(), static_cast<qsizetype>(std::size(bad)) + 1);
    for (size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_EQ(r.errors[i].line, static_cast<int>(i) + 4) << bad[i].line.constData();
        EXPECT_EQ(r.errors[i].problem, bad[i].problem) << bad[i].line.constData();
    }
    EXPECT_EQ(r.errors.last().problem, Problem::AfterEnd);
    // None of the refused lines may leave a variable behind, not even an empty one with the right
    // name.
    EXPECT_EQ(s.names(), (QStringList{u"_xok1"_s, u"_xgrid"_s, u"_xok2"_s}));
    EXPECT_EQ(s.value(u"_xok1").text(), u"second"_s);  // the later line wins
    EXPECT_EQ(s.value(u"_xgrid").at(2, 2).number(), Decimal(7));
    EXPECT_EQ(s.value(u"_xok2").number(), Decimal(5));

    // A message quotes only the part that was refused, here 12abc and not its whole line. Passing
    // true as the second argument gives the English wording.
    const QString m = r.message(u"sysinit.ovl"_s);
    EXPECT_TRUE(m.contains(u"第 4 行: 數值不正確「12abc」"_s)) << m.toStdString();
    EXPECT_TRUE(r.message(u"sysinit.ovl"_s, true).contains(u"line 9: bad logical value (yes)"_s));
}

TEST(Ovl, BrokenFilesNeverLoseGoodLines) {
    VariableSet full;
    full.set(u"_xsysmark"_s, txt(settingsString(u"1"_s)));
    full.set(u"_xtitle"_s, txt(u"公司"_s));
    full.set(u"_xoldverno"_s, txt(u"06.00.0046"_s));
    const QByteArray saved = full.serialize();
    // The name, the type, two blanks and the opening quote take 17 bytes, so the cut leaves "06.
    // without a closing quote.
    const qsizetype cut = saved.indexOf("_xoldverno") + 20;  // inside the last text

    QByteArray garbage;
    // 7919 is odd, so the products run through all 256 byte values before repeating. The 4096
    // bytes hold each value 16 times and are the same on every run.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);

    const struct {
        const char* what;
        QByteArray content;
        LoadStatus status;
        QStringList names;
        QList<Problem> problems;
    } cases[] = {
        {"cut short", saved.left(cut), LoadStatus::Damaged, {u"_xsysmark"_s, u"_xtitle"_s},
         {Problem::BadText, Problem::MissingEnd}},
        {"cut after a line", saved.left(saved.indexOf("_xoldverno")), LoadStatus::Damaged,
         {u"_xsysmark"_s, u"_xtitle"_s}, {Problem::MissingEnd}},
        {"empty file", {}, LoadStatus::Damaged, {}, {Problem::MissingHeader, Problem::MissingEnd}},
        {"header lost", "_xtitle text \"a\"\nEND\n", LoadStatus::Damaged, {u"_xtitle"_s},
         {Problem::MissingHeader}},
        {"bad version", "ZQ-OVL x\n_xtitle text \"a\"\nEND\n", LoadStatus::Damaged, {u"_xtitle"_s},
         {Problem::BadHeader}},
        {"newer format", "ZQ-OVL 2\n_xtitle text \"a\"\nEND\n", LoadStatus::NewerVersion, {}, {}},
        {"binary garbage", garbage, LoadStatus::Damaged, {}, {}},
    };
    for (const auto& c : cases) {
        VariableSet s;
        const LoadResult r = s.parse(c.content);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(s.names(), c.names) << c.what;
        // An empty list means that the problems are not compared. For the garbage only the status
        // and the lack of names matter, and for the newer format that nothing was taken from it.
        if (c.problems.isEmpty()) continue;
        QList<Problem> got;
        for (const LineError& e : r.errors) got.append(e.problem);
        EXPECT_EQ(got, c.problems) << c.what;
    }
}

TEST(Ovl, LimitsBoundWhatAFileCanMakeLoadingHold) {
    using Errors = QList<std::pair<int, Problem>>;
    auto file = [](const QByteArray& body) { return "ZQ-OVL 1\n" + body + "END\n"; };
    // Blank lines up to (not including) line `line`, counting the header as line 1 and `before` lines after it.
    auto blanksUpTo = [](int line, int before) { return QByteArray(line - 2 - before, '\n'); };
    // A comment line that brings `head` plus "END\n" to exactly `bytes`.
    auto padTo = [](const QByteArray& head, qint64 bytes) {
        // The 6 bytes taken off are the # and the five of "\nEND\n".
        return head + "#" + QByteArray(bytes - head.size() - 6, 'x') + "\nEND\n";
    };

    QByteArray manyHuge;
    Errors manyHugeErrors;
    for (int i = 0; i < 200; ++i) {
        manyHuge += "a" + QByteArray::number(i) + " array 1000 1000\n";
        manyHugeErrors.append({i + 2, Problem::BadArraySize});
    }
    const QByteArray head = "ZQ-OVL 1\n_xa text \"a\"\n";

    // An array refused for its own size adds nothing to the file's total. That total is 200000
    // elements: 100000 + 500 * 200 uses it up, so _xc with one element is refused, although a text
    // of that name is still taken. 12000 + 100000 + 88000 reaches it exactly and passes.
    const struct {
        const char* what;
        QByteArray content;
        Errors errors;
        QStringList names;
    } cases[] = {
        {"200 arrays of a million elements each", file(manyHuge + "_xa text \"a\"\n"), manyHugeErrors, {u"_xa"_s}},
        {"one array over the limit of one array", file("_xbig array 100001\n_xa text \"a\"\n"),
         {{2, Problem::BadArraySize}}, {u"_xa"_s}},
        {"negative, zero and absurd sizes",
         file("_xn array -5\n_xz array 0 3\n_xabs array 999999999 999999999\n_xlong array 12345678901\n"),
         {{2, Problem::BadArraySize}, {3, Problem::BadArraySize}, {4, Problem::BadArraySize},
          {5, Problem::BadArraySize}},
         {}},
        {"arrays over the file's total",
         file("_xa array 100000\n_xb array 500 200\n_xc array 1\n_xc text \"c\"\n"),
         {{4, Problem::TooManyElements}}, {u"_xa"_s, u"_xb"_s, u"_xc"_s}},
        {"arrays just at the file's total",
         file("_xur array 60 200\n_xur[60,200] text \"1111111   \"\n_xa array 100000\n_xb array 880 100\n"), {},
         {u"_xur"_s, u"_xa"_s, u"_xb"_s}},
        {"more lines than the limit",
         head + blanksUpTo(kMaxLines + 1, 1) + "_xlate text \"b\"\nEND\n", {{kMaxLines + 1, Problem::TooManyLines}},
         {u"_xa"_s}},
        {"just the line limit", head + blanksUpTo(kMaxLines, 1) + "END\n", {}, {u"_xa"_s}},
        {"larger than the byte limit", padTo(head, kMaxFileBytes + 100), {{3, Problem::FileTooLarge}}, {u"_xa"_s}},
        {"just the byte limit", padTo(head, kMaxFileBytes), {}, {u"_xa"_s}},
        {"a first line over the byte limit", QByteArray(kMaxFileBytes + 10, 'x'), {{1, Problem::FileTooLarge}}, {}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sysinit.ovl"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The content goes through a real file because the byte limit has to hold in load, not
        // only in parse.
        writeAll(path, c.content);
        VariableSet s;
        const LoadResult r = s.load(path);
        EXPECT_EQ(r.status, c.errors.isEmpty() ? LoadStatus::Loaded : LoadStatus::Damaged);
        Errors got;
        for (const LineError& e : r.errors) got.append({e.line, e.problem});
        // The lists must be equal, so a file stopped at the line or byte limit reports that limit
        // alone, without MissingHeader or MissingEnd beside it.
        EXPECT_EQ(got, c.errors);
        EXPECT_EQ(s.names(), c.names);
        if (!c.errors.isEmpty()) {
            // The message names the first refused line.
            EXPECT_TRUE(r.message(path).contains(u"第 %1 行"_s.arg(c.errors[0].first))) << r.message(path).toStdString();
        }
    }
}

// In a fresh process with room for little more than it holds: parses a file
// at the limits and prints the status and the names then held.
const bool registered = zq::test::registerChild("ovl-memory", [](const QStringList&) {
    // Exit code 3 means that the limit could not be set up, which keeps a failed preparation apart
    // from a wrong parse result.
    long vmKb = 0;
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly)) return 3;
    // The line looks like "VmSize:   300000 kB": mid(7) drops the label, and the first word left
    // is the size in kilobytes.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:")) vmKb = line.mid(7).trimmed().split(' ').first().toLong();
    VariableSet s;
    s.set(u"_xkeep"_s, Value(1));
    // The two arrays together stay within the file's element total, so only lack of memory can
    // stop this parse. The content is built before the limit drops, so that the shortage is met
    // inside parse.
    const QByteArray content = "ZQ-OVL 1\n_xtitle text \"a\"\n_xa array 100000\n_xb array 100000\nEND\n";
    struct rlimit small {};
    getrlimit(RLIMIT_AS, &small);
    // Allows one megabyte more address space than is in use now: 300000 kB gives (300000 + 1024) *
    // 1024 = 308248576 bytes. Only the soft limit changes.
    small.rlim_cur = static_cast<rlim_t>(vmKb + 1024) * 1024;
    if (vmKb == 0 || setrlimit(RLIMIT_AS, &small) != 0) return 3;
    const LoadResult r = s.parse(content);
    QTextStream(stdout) << static_cast<int>(r.status) << ' ' << s.names().join(u',') << '\n';
    return 0;
});

TEST(Ovl, RunningOutOfMemoryChangesNothing) {
    QProcess p;
    zq::test::startChild(p, u"ovl-memory"_s, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    // _xtitle comes before the arrays in the file, yet it must be absent: when memory runs out,
    // even lines already read are not taken over.
    EXPECT_EQ(p.readAllStandardOutput().trimmed(),
              QByteArray::number(static_cast<int>(LoadStatus::Unreadable)) + " _xkeep");
}

TEST(Ovl, UnreadablePathIsReported) {
    QTemporaryDir dir;
    VariableSet s;
    s.set(u"_xkeep"_s, Value(1));
    // A folder exists but cannot be read as a file, so the status must be Unreadable and not
    // Missing.
    const LoadResult r = s.load(dir.path());
    EXPECT_EQ(r.status, LoadStatus::Unreadable);
    EXPECT_FALSE(r.message(dir.path()).isEmpty());
    EXPECT_EQ(s.names(), QStringList{u"_xkeep"_s});
}

TEST(Ovl, FailedSaveLeavesOldFileIntact) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sysinit.ovl"_s);
    VariableSet old;
    old.set(u"_xtitle"_s, txt(u"舊公司"_s));
    ASSERT_TRUE(old.save(path).ok);
    const QByteArray oldBytes = readAll(path);

    VariableSet big;
    // 2000 texts of 500 characters make more than a million bytes, far above the 64 KB allowed
    // below, so the write is bound to fail part of the way.
    for (int i = 0; i < 2000; ++i) big.set(u"_xs%1"_s.arg(i), txt(settingsString(u"9"_s)));

    // The disk fills up half-way through the write.
    {
        struct rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the file-size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write call fails instead and save can report it.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const SaveResult r = big.save(path);
        // The limit and the handler go back before the checks, since later writes in this process
        // would otherwise fail too. Raising the limit again needs no privilege because only the
        // soft value was lowered.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message(path).contains(path));
    }
    EXPECT_EQ(readAll(path), oldBytes);
    // Beside it only the copy of the old file, kept before the save began.
    EXPECT_EQ(entries(dir.path()), (QStringList{u"sysinit.ovl"_s, u"sysinit.ovl.prev"_s}));
    EXPECT_EQ(readAll(previousCopy(path)), oldBytes);

    // Targets that cannot be replaced.
    const QString folderTarget = dir.filePath(u"adir"_s);
    ASSERT_TRUE(QDir().mkpath(folderTarget + u"/inner"_s));
    // The first target is a folder with content, which a file cannot replace. The second lies in a
    // folder that does not exist, and save must not create it: no entry "no" appears in the
    // listing below.
    for (const QString& target : {folderTarget, dir.filePath(u"no/such/folder/sysinit.ovl"_s)}) {
        EXPECT_FALSE(big.save(target).ok) << target.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folderTarget + u"/inner"_s).isDir());
    EXPECT_EQ(entries(dir.path()), (QStringList{u"adir"_s, u"sysinit.ovl"_s, u"sysinit.ovl.prev"_s}));

    VariableSet back;
    EXPECT_TRUE(back.load(path).ok());
    EXPECT_TRUE(back == old);
}
