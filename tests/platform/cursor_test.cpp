#include <QDate>

#include "dbtest.h"

namespace zq::test {
namespace {

using namespace zq::db;

class CursorTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createTestTables();
        // Unicode order 丁 < 乙 < 王; Big5 order 乙 < 丁 < 王.
        for (auto [no, name] : {std::pair{"C3", u"王"}, {"C1", u"丁"}, {"C2", u"乙"}, {"C4", u"Zeta"}})
            m_db->exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, credit, tel) VALUES (?, ?, ?, ?)"),
                       {QString::fromLatin1(no), QString::fromUtf16(name), QVariant::fromValue(Decimal(100)),
                        QStringLiteral("02-1234567")});
    }
    DataSession session() { return DataSession(*m_db, testRegistry()); }
};

TEST_P(CursorTest, TagOrdersTextInBig5ByteOrder) {
    auto rows = m_db->rows(QStringLiteral("SELECT ctmname FROM st.ctm ORDER BY ") +
                           m_db->dialect().textOrder(QStringLiteral("ctmname")));
    QStringList names;
    for (const auto& r : rows) names << r[0].toString();
    EXPECT_EQ(names, (QStringList{u"Zeta"_qs, u"乙"_qs, u"丁"_qs, u"王"_qs}));

    // The same order in memory.
    auto c = Cursor::fromTable(*m_db, testRegistry().tableDef("st", "ctm"), "c", FetchMode::Full);
    c->requery();
    c->setOrder({"ctmname"});
    QStringList mem;
    for (c->top(); !c->eof(); c->skip()) mem << c->text("ctmname");
    EXPECT_EQ(mem, names);
}

// A scan the server splits over parallel workers still orders and compares
// text; a folder whose order function was made for them is mended on open.
TEST_P(CursorTest, TextOrderInParallelScans) {
    if (!isPg()) GTEST_SKIP() << "PostgreSQL only";
    const QString parallel = QStringLiteral(
        "SELECT p.proparallel FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = 'public' AND p.proname = 'zq_big5'");
    m_db->exec(QStringLiteral("ALTER FUNCTION public.zq_big5(text) PARALLEL SAFE"));
    m_db.reset();
    m_db = open(m_place);
    EXPECT_EQ(m_db->scalar(parallel).toString(), "u");
    const int version = m_db->scalar(QStringLiteral("SHOW server_version_num")).toInt();
    m_db->exec(version >= 160000 ? QStringLiteral("SET debug_parallel_query = on")
                                 : QStringLiteral("SET force_parallel_mode = on"));
    auto rows = m_db->rows(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ") +
                           m_db->dialect().textOrder(QStringLiteral("tel")) + QStringLiteral(" > ") +
                           m_db->dialect().textOrder(QStringLiteral("?")) + QStringLiteral(" ORDER BY ") +
                           m_db->dialect().textOrder(QStringLiteral("ctmname")),
                           {QStringLiteral("0")});
    QStringList names;
    for (const auto& r : rows) names << r[0].toString();
    EXPECT_EQ(names, (QStringList{u"Zeta"_qs, u"乙"_qs, u"丁"_qs, u"王"_qs}));
}

// A text within another: the rows whose name occurs in a bound list, a
// Chinese name among them; case counts, and an empty list holds none.
TEST_P(CursorTest, TextWithinABoundText) {
    const struct {
        const char* list;
        QStringList names;
    } cases[] = {{"丁,王", {u"丁"_qs, u"王"_qs}}, {"XZetaY", {u"Zeta"_qs}}, {"zeta", {}}, {"", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const auto rows = m_db->rows(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ") +
                                         m_db->dialect().textWithin(QStringLiteral("ctmname"), QStringLiteral("?")) +
                                         QStringLiteral(" ORDER BY ctmno"),
                                     {QString::fromUtf8(c.list)});
        QStringList names;
        for (const auto& r : rows) names << r[0].toString();
        EXPECT_EQ(names, c.names);
    }
}

TEST_P(CursorTest, KeysetNavigationAndSoftSeekOnTag) {
    auto c = Cursor::fromTable(*m_db, testRegistry().tableDef("st", "ctm"), "ctm", FetchMode::Keyset);
    c->setOrderTag("ctmm");
    c->top();
    QStringList seen;
    for (; !c->eof(); c->skip()) seen << c->text("ctmno");
    EXPECT_EQ(seen, (QStringList{"C4", "C2", "C1", "C3"}));
    EXPECT_TRUE(c->eof());
    c->skip(-1);  // from the end back to the last row
    EXPECT_EQ(c->text("ctmno"), "C3");
    c->bottom();
    c->skip(-3);
    EXPECT_EQ(c->text("ctmno"), "C4");
    c->skip(-1);
    EXPECT_TRUE(c->bof());

    c->setOrderTag("ctmn");
    struct Case { QString key; bool found; QString at; } cases[] = {
        {"C2", true, "C2"}, {"C", true, "C1"}, {"C25", false, "C3"}, {"", true, "C1"},
        {"D", false, ""},  {"C2        ", true, "C2"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(c->seek(k.key), k.found) << k.key.toStdString();
        if (k.at.isEmpty())
            EXPECT_TRUE(c->eof()) << k.key.toStdString();
        else
            EXPECT_EQ(c->text("ctmno"), k.at) << k.key.toStdString();
    }
}

TEST_P(CursorTest, FullCursorSeekLocateAndBounds) {
    auto c = Cursor::fromTable(*m_db, testRegistry().tableDef("st", "ctm"), "ctm", FetchMode::Full);
    c->requery();
    EXPECT_EQ(c->rowCount(), 4);
    c->setOrder({"ctmno"});
    EXPECT_TRUE(c->seek("C3"));
    EXPECT_EQ(c->text("ctmname"), u"王"_qs);
    EXPECT_FALSE(c->seek("C31"));  // soft: stops at the next key
    EXPECT_EQ(c->text("ctmno"), "C4");
    EXPECT_FALSE(c->seek("C5"));
    EXPECT_TRUE(c->eof());
    EXPECT_TRUE(c->locate("ctmname", u"乙"_qs));
    EXPECT_EQ(c->text("ctmno"), "C2");
    EXPECT_FALSE(c->locate("ctmname", u"無"_qs));
    EXPECT_TRUE(c->eof());
    c->bottom();
    c->skip();
    EXPECT_TRUE(c->eof());
    EXPECT_FALSE(c->hasRow());
    EXPECT_EQ(c->value("ctmname").toString(), QString());  // empty value at EOF
    c->top();
    c->skip(-1);
    EXPECT_TRUE(c->bof());
}

TEST_P(CursorTest, PickListFromPkeyvalue) {
    auto s = session();
    struct Case { QString key; QStringList rows; } cases[] = {
        {"", {"C1", "C2", "C3", "C4"}},
        {"C2        ", {"C2", "C3", "C4"}},
        {"C25", {"C3", "C4"}},
        {"D", {}},
    };
    Cursor& c = s.openView("ctm_sv", false);
    for (const auto& k : cases) {
        s.setPkeyvalue(k.key);
        ASSERT_TRUE(c.requery());
        QStringList got;
        for (c.top(); !c.eof(); c.skip()) got << c.text("ctmno");
        EXPECT_EQ(got, k.rows) << k.key.toStdString();
    }
    // The memo declared C(5) shows its first five characters only.
    s.setPkeyvalue("C1");
    c.requery();
    EXPECT_EQ(c.text("tel"), "02-12");
}

TEST_P(CursorTest, InnerJoinDropsRowsWithoutPartnerLeftJoinKeepsThem) {
    m_db->exec(QStringLiteral("INSERT INTO st.doc (tradeno, ctmno, tradedate) VALUES ('D1', 'C1', '2026-01-05'), "
                              "('D2', 'NONE', '2026-01-06')"));
    auto s = session();
    Cursor& inner = s.openView("doc_sv");
    QStringList got;
    for (inner.top(); !inner.eof(); inner.skip()) got << inner.text("tradeno");
    EXPECT_EQ(got, QStringList{"D1"});
    Cursor& left = s.openView("doc_v", FetchMode::Full);
    EXPECT_EQ(left.rowCount(), 2);
    left.bottom();
    EXPECT_EQ(left.text("tradeno"), "D2");
    EXPECT_EQ(left.text("ctmname"), QString());
    left.top();
    EXPECT_EQ(left.text("ctmname"), u"丁"_qs);
    EXPECT_EQ(left.value("tradedate").toDate(), QDate(2026, 1, 5));
}

TEST_P(CursorTest, ItemViewFollowsHeaderOnlyAtRequery) {
    m_db->exec(QStringLiteral("INSERT INTO st.doc (tradeno, ctmno) VALUES ('D1', 'C1'), ('D2', 'C2')"));
    m_db->exec(QStringLiteral("INSERT INTO st.item (tradeno, line_no, goodno, qty) VALUES "
                              "('D1', 2, 'G2', 1), ('D1', 1, 'G1', 1), ('D2', 1, 'G9', 5)"));
    auto s = session();
    Cursor& h = s.openView("doc_v");
    Cursor& i = s.openView("item_v");
    EXPECT_EQ(h.mode(), FetchMode::Keyset);
    EXPECT_EQ(h.text("tradeno"), "D1");
    QStringList lines;
    for (i.top(); !i.eof(); i.skip()) lines << i.text("goodno");
    EXPECT_EQ(lines, (QStringList{"G1", "G2"}));
    h.skip();
    EXPECT_EQ(h.text("tradeno"), "D2");
    i.top();
    EXPECT_EQ(i.text("goodno"), "G1");  // not requeried yet
    s.requeryItems("doc_v");
    EXPECT_EQ(i.rowCount(), 1);
    EXPECT_EQ(i.text("goodno"), "G9");
    h.append();  // a new header: blank key, no lines
    s.requeryItems("doc_v");
    EXPECT_EQ(i.rowCount(), 0);
}

// Each column takes the type given for its place: a query with more or
// fewer columns than types is refused, one without types keeps the query's
// own names.
TEST_P(CursorTest, QueryTypesMatchItsColumnsOneForOne) {
    const QString sql = QStringLiteral("SELECT ctmno AS code, credit AS n FROM st.ctm WHERE ctmno = 'C1'");
    auto typed = Cursor::fromQuery(*m_db, sql, {}, "q", {FieldDef::parse("code C(10)"), FieldDef::parse("n N(8,0)")});
    EXPECT_EQ(typed->text("code"), "C1");
    EXPECT_EQ(typed->number("n"), Decimal(100));
    for (const QVector<FieldDef>& types :
         {QVector<FieldDef>{FieldDef::parse("code C(10)")},
          {FieldDef::parse("code C(10)"), FieldDef::parse("n N(8,0)"), FieldDef::parse("tel C(20)")}})
        EXPECT_THROW(Cursor::fromQuery(*m_db, sql, {}, "q", types), SchemaError) << types.size();
    auto raw = Cursor::fromQuery(*m_db, sql, {}, "q");
    EXPECT_EQ(raw->text("code"), "C1");
}

// A typed query names each column as its field: a plain column of that name
// (qualified or not, in any case) or an expression AS it is taken; another
// column, or an expression left unnamed, is refused on either engine.
TEST_P(CursorTest, QueryColumnsAreNamedAsTheirFields) {
    const QVector<FieldDef> types{FieldDef::parse("ctmno C(10)"), FieldDef::parse("n N(8,0)")};
    const char* from = " FROM st.ctm m WHERE ctmno = 'C1'";
    struct Case {
        const char* select;
        bool taken;
    } cases[] = {
        {"SELECT ctmno, credit AS n", true},
        {"SELECT m.ctmno, m.credit + 1 AS N", true},
        {"SELECT m.CTMNO, COALESCE(m.credit, 0) AS \"n\"", true},
        {"SELECT ctmname, credit AS n", false},           // another plain column
        {"SELECT ctmno AS code, credit AS n", false},     // misnamed
        {"SELECT ctmno, credit + 1", false},              // unnamed expression
        {"SELECT ctmno, COALESCE(credit, 0)", false},     // unnamed function
        {"SELECT ctmno, 5", false},                       // unnamed constant
        {"SELECT credit AS n, ctmno", false},             // right names, wrong places
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.select) + QString::fromUtf8(from);
        if (!c.taken) {
            EXPECT_THROW(Cursor::fromQuery(*m_db, sql, {}, "q", types), SchemaError) << c.select;
            continue;
        }
        auto q = Cursor::fromQuery(*m_db, sql, {}, "q", types);
        EXPECT_EQ(q->text("ctmno"), "C1") << c.select;
        EXPECT_GE(q->number("n"), Decimal(100)) << c.select;
    }
    // One declared list gives the SELECT list and the types.
    const QVector<QueryColumn> columns{QueryColumn::of(testRegistry().tableDef("st", "ctm"), "m", "ctmno"),
                                       {"m.credit * 2", "n N(8,0)"}};
    auto q = Cursor::fromQuery(*m_db, "SELECT " + selectList(columns) + QString::fromUtf8(from), {}, "q",
                               columnTypes(columns));
    EXPECT_EQ(q->number("n"), Decimal(200));
    EXPECT_THROW(QueryColumn::of(testRegistry().tableDef("st", "ctm"), "m", "nosuch"), SchemaError);
}

// A text written and read through a cursor is stored as its UTF-8 and read
// back whole: characters of one to four bytes, a text longer than a short
// buffer; a lone half of a surrogate pair is written as "?", and a leading
// byte-order mark is dropped on reading, as Qt's own conversions do.
TEST_P(CursorTest, TextsAreWrittenAndReadCharacterForCharacter) {
    const QString lead = QChar(0xFEFF) + QStringLiteral("lead");
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("z");
    struct Case {
        QString written, read;
        QByteArray stored;
    } cases[] = {
        {"plain 123", "plain 123", "plain 123"},
        {u"é ß"_qs, u"é ß"_qs, "\xC3\xA9 \xC3\x9F"},
        {u"台灣貿易"_qs, u"台灣貿易"_qs, "\xE5\x8F\xB0\xE7\x81\xA3\xE8\xB2\xBF\xE6\x98\x93"},
        {u"ITEM-😀-x"_qs, u"ITEM-😀-x"_qs, "ITEM-\xF0\x9F\x98\x80-x"},
        {u"a\uFEFFb"_qs, u"a\uFEFFb"_qs, "a\xEF\xBB\xBF" "b"},
        {lone, "a?z", "a?z"},
        {QString(600, u'貿'), QString(600, u'貿'), QString(600, u'貿').toUtf8()},
        {lead, "lead", "\xEF\xBB\xBFlead"},  // last: the row no longer reads as stored
    };
    const QString hex = isPg() ? QStringLiteral("SELECT encode(convert_to(tel, 'UTF8'), 'hex') FROM st.ctm WHERE ctmno = 'C1'")
                               : QStringLiteral("SELECT lower(hex(tel)) FROM st.ctm WHERE ctmno = 'C1'");
    auto c = Cursor::fromTable(*m_db, testRegistry().tableDef("st", "ctm"), "ctm", FetchMode::Full);
    for (const auto& k : cases) {
        ASSERT_TRUE(c->requery());
        ASSERT_TRUE(c->locate("ctmno", "C1"));
        c->setValue("tel", k.written);
        ASSERT_TRUE(c->tableupdate()) << c->lastError().toStdString();
        EXPECT_EQ(m_db->scalar(hex).toString().toLatin1(), k.stored.toHex()) << k.read.left(20).toStdString();
        ASSERT_TRUE(c->requery());
        ASSERT_TRUE(c->locate("ctmno", "C1"));
        EXPECT_EQ(c->text("tel"), k.read) << k.read.left(20).toStdString();
    }
    // Bytes that are no UTF-8 (a file written by another program) read as Qt reads them.
    if (isPg()) return;  // the server stores none
    for (const char* bytes : {"61C3A9C3", "C080", "EDA080", "F5808080", "E5", "EFBBBF61"}) {
        m_db->exec(QStringLiteral("UPDATE st.ctm SET tel = CAST(X'%1' AS TEXT) WHERE ctmno = 'C1'").arg(QLatin1String(bytes)));
        ASSERT_TRUE(c->requery());
        ASSERT_TRUE(c->locate("ctmno", "C1"));
        EXPECT_EQ(c->text("tel"), QString::fromUtf8(QByteArray::fromHex(bytes))) << bytes;
    }
}

// A column the cursor does not have is a fault of the caller: every access by
// name throws, naming the cursor and the column, on a row and without one,
// and writes nothing; has() answers without throwing.
TEST_P(CursorTest, UnknownColumnIsALogicErrorNamingCursorAndColumn) {
    auto keyset = Cursor::fromTable(*m_db, testRegistry().tableDef("st", "ctm"), "ctmk", FetchMode::Keyset);
    auto full = Cursor::fromTable(*m_db, testRegistry().tableDef("st", "ctm"), "ctmf", FetchMode::Full);
    using Access = std::function<void(Cursor&)>;
    const std::pair<const char*, Access> accesses[] = {
        {"value", [](Cursor& c) { c.value("ctmnmae"); }},
        {"text", [](Cursor& c) { c.text("ctmnmae"); }},
        {"number", [](Cursor& c) { c.number("ctmnmae"); }},
        {"fetchedValue", [](Cursor& c) { c.fetchedValue("ctmnmae"); }},
        {"nextValue", [](Cursor& c) { c.nextValue("ctmnmae"); }},
        {"setValue", [](Cursor& c) { c.setValue("ctmnmae", QStringLiteral("X")); }},
        {"setValue number", [](Cursor& c) { c.setValue("ctmnmae", Decimal(1)); }},
        {"locate", [](Cursor& c) { c.locate("ctmnmae", QStringLiteral("X")); }},
        {"refused", [](Cursor& c) { c.refused("ctmnmae"); }},
        {"columnOf", [](Cursor& c) { c.columnOf("ctmnmae"); }},
    };
    for (Cursor* c : {keyset.get(), full.get()}) {
        ASSERT_TRUE(c->requery());
        EXPECT_TRUE(c->has("ctmname"));
        EXPECT_TRUE(c->has("CTMNAME"));  // names are not case-sensitive
        EXPECT_FALSE(c->has("ctmnmae"));
        for (bool onRow : {true, false}) {
            if (onRow) {
                c->top();
                ASSERT_TRUE(c->hasRow());
            } else {
                c->bottom();
                c->skip();
                ASSERT_FALSE(c->hasRow());
            }
            for (const auto& [name, access] : accesses) {
                const std::string where = c->alias().toStdString() + " " + name + (onRow ? " on a row" : " at EOF");
                try {
                    access(*c);
                    ADD_FAILURE() << where << ": no error";
                } catch (const ColumnError& e) {
                    EXPECT_STREQ(e.what(), ("no column ctmnmae in cursor " + c->alias().toStdString()).c_str()) << where;
                }
            }
        }
        c->top();
        EXPECT_FALSE(c->hasChanges()) << c->alias().toStdString();
        EXPECT_EQ(c->text("ctmno"), "C3") << c->alias().toStdString();  // stored order
    }
    static_assert(std::is_base_of_v<std::logic_error, ColumnError>);
}

ZQ_ENGINES(CursorTest);

}  // namespace
}  // namespace zq::test
