/*
 * Defines the query, result, browse and pick windows for the svevent and wkmsg tables, mostly as
 * filled-in descriptions that framework creators turn into windows. registerLists() files each
 * under a name, and the windows open one another by these names. A RecordQueryWindow answers a
 * record number, either typed directly or chosen from the result list its description names.
 * browseQuery() builds the SQL that joins the staff name to every record of a table.
 */
#include "relations/lists.h"

#include <QBoxLayout>

#include "framework/browsewindow.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/engines.h"
#include "platform/text/literal.h"
#include "relations/addmsg.h"
#include "relations/svevent.h"
#include "runtime/dataenv.h"
#include "runtime/windows.h"
#include "schema/schema.h"

namespace zq::relations {

namespace {

// The name is not read from the row: it is looked up from the code in `column` whenever the cell
// is computed. The grid's rows must therefore contain that column. The new column is called after
// it, so tsalesno gives "tsalesnoname".
fw::GridColumn staffName(const QString& column, const QString& caption) {
    fw::GridColumn c{column + s("name"), caption};
    c.compute = [column](const db::Cursor& cur, const QVector<QVariant>& v) {
        return salesName(rt::mainSession(), v.value(cur.columnIndex(column)).toString());
    };
    return c;
}

// ---- The query windows ----

// A query of one criterion of four: the number, a code checked on file,
// and two texts that the stored field must contain (case-sensitive, typed
// characters literal). The number or the hit chosen is answered.
struct RecordQuery {
    QString name, caption;
    QString table, tag;       // CR table and its number tag
    QString numberCaption, pickList;
    // Used for the number field, for padding a typed number and for the blank answer on cancel, so
    // it has to match the width of the stored number.
    int keyWidth = 10;
    // codeColumn belongs to the queried table, while codeTable, codeTag and codeKey say where the
    // code is looked up. In wkmsgsfmt() the column is tsalesno, but the key in sales is salesno.
    QString codeColumn, codeCaption, codePick, codeTable, codeTag, codeKey;
    QList<QPair<QString, QString>> texts;  // column, caption
    QString resultList;
};

class RecordQueryWindow : public fw::QueryWindow {
public:
    // The base class is built from q because m_q does not exist yet at that point; criteria() is
    // static for the same reason. Deferred leaves the start to the explicit start() call, made
    // when the extra code field is in place.
    RecordQueryWindow(const RecordQuery& q, const rt::WindowArgs& args)
        : QueryWindow(q.name, q.caption,
                      {{s("fgetkey1"), q.numberCaption, q.keyWidth}, q.pickList, q.table, q.tag, s("tradeno")},
                      criteria(q), true, Deferred{}),
          m_q(q) {
        m_code = new fw::Fgetkey(form());
        m_code->setObjectName(q.codeColumn);
        m_code->setCaption(q.codeCaption);
        m_code->pshowform = q.codePick;
        m_code->pshowselect = q.codeTable;
        m_code->pshoworder = q.codeTag;
        m_code->pshowkey = q.codeKey;
        db::FieldDef d;
        d.name = q.codeColumn;
        d.type = db::FieldType::C;
        d.width = 10;
        m_code->text1()->setFieldDef(d);
        addControl(m_code);
        // The code takes the second place, after the number.
        if (auto* l = form()->layout()) {
            l->removeWidget(m_code);
            // Position 1 is directly below the number field. The cast is not checked, so the
            // form's layout has to be a QBoxLayout.
            static_cast<QBoxLayout*>(l)->insertWidget(1, m_code);
        }
        codeField()->pkeepcase = true;
        // A code made up of blanks counts as empty and leaves the other fields enabled. The lambda
        // runs after the constructor has returned, so it reads the stored copy m_q and not the
        // parameter q.
        connect(m_code->text1(), &QLineEdit::textEdited, this, [this](const QString& t) {
            const bool alone = !t.trimmed().isEmpty();
            codeField()->setEnabled(!alone);
            for (const auto& [column, caption] : m_q.texts) criterion(column)->setEnabled(!alone);
        });
        for (const auto& [column, caption] : m_q.texts)
            connect(criterion(column)->text1(), &QLineEdit::textEdited, this,
                    [this](const QString& t) { m_code->setEnabled(t.trimmed().isEmpty()); });
        connect(codeField()->text1(), &QLineEdit::textEdited, this,
                [this](const QString& t) { m_code->setEnabled(t.trimmed().isEmpty()); });
        setCancelText(QString());
        // Must stay last: the code field and its connections have to exist before the window
        // starts.
        start(args);
    }

    fw::Fgetkey* codeCriterion() const { return m_code; }

protected:
    // The code is checked only if the base class accepts and the field is enabled, so a disabled
    // code field cannot hold up the search.
    bool accepted() override {
        return QueryWindow::accepted() && (!m_code->isEnabled() || fw::checkClicked(m_code->text1()));
    }

    // A typed number wins and is answered without a query; this method does not look whether it
    // exists. It is cut and padded to the key width, so "A12" with width 10 is answered with seven
    // blanks behind it. Next comes the code, then the texts.
    void search() override {
        if (!code().trimmed().isEmpty()) {
            answerPicked(codepage::big5Pad(codepage::big5Left(code(), m_q.keyWidth), m_q.keyWidth));
            return;
        }
        fw::Condition where;
        const QString typed = codepage::rtrim(codepage::big5Left(m_code->text1()->text(), 10)).trimmed();
        if (!typed.isEmpty()) {
            where = {QStringLiteral("%1 = ?").arg(db::Dialect::quote(m_q.codeColumn)), {typed}};
        } else {
            // The first filled text decides and the rest are ignored: with both a name and a
            // telephone in svevsfmt(), the name alone is searched. If all are blank, the condition
            // stays empty.
            for (const auto& [column, caption] : m_q.texts) {
                const QString t = text(column).trimmed();
                if (t.isEmpty()) continue;
                where = fw::containsText(column, t);
                break;
            }
        }
        const fw::WindowAnswer chosen =
            pickFrom(m_q.resultList, fw::selectRows(database(), m_q.table, where, s("tradeno"),
                                                    rt::tempfile(s("C")).toLower(), s("cr")));
        // Without a choice the answer is a blank number of full width, 10 blanks for svevsfmt and
        // 20 for wkmsgsfmt.
        answerPicked(chosen.picked() ? chosen.value : QString(m_q.keyWidth, u' '));
    }

private:
    static QList<fw::QueryField> criteria(const RecordQuery& q) {
        QList<fw::QueryField> fields;
        for (const auto& [column, caption] : q.texts) fields << fw::QueryField{column, caption, 40};
        return fields;
    }

    RecordQuery m_q;
    fw::Fgetkey* m_code = nullptr;
};

RecordQuery svevsfmt() {
    return {.name = s("svevsfmt"),
            .caption = QStringLiteral("留言記錄查詢視窗"),
            .table = s("svevent"),
            .tag = s("traden"),
            .numberCaption = QStringLiteral("留言單號"),
            .pickList = s("seeksvevent"),
            .keyWidth = 10,
            .codeColumn = s("ctmno"),
            .codeCaption = QStringLiteral("客戶代號"),
            .codePick = s("seekctm"),
            .codeTable = s("ctm"),
            .codeTag = s("ctmn"),
            .codeKey = s("ctmno"),
            .texts = {{s("ctmname"), QStringLiteral("客戶名稱")}, {s("tel"), QStringLiteral("電　　話")}},
            .resultList = s("looksvev")};
}

// The number field takes the whole 20-character number.
RecordQuery wkmsgsfmt() {
    return {.name = s("wkmsgsfmt"),
            .caption = QStringLiteral("待辦事項查詢視窗"),
            .table = s("wkmsg"),
            .tag = s("wkmsgn"),
            .numberCaption = QStringLiteral("待辦單號"),
            .pickList = s("seekwkmsg"),
            .keyWidth = 20,
            .codeColumn = s("tsalesno"),
            .codeCaption = QStringLiteral("建檔人員"),
            .codePick = s("seeksales"),
            .codeTable = s("sales"),
            .codeTag = s("salesn"),
            .codeKey = s("salesno"),
            .texts = {{s("wksub"), QStringLiteral("待辦主旨")}, {s("wkmemo"), QStringLiteral("待辦內容")}},
            .resultList = s("lookwkmsg")};
}

// The description is captured by value because the creator is kept after registerLists() has
// ended. Each call makes a new window from it.
rt::WindowCreator recordQueryCreator(RecordQuery q) {
    return [q](const rt::WindowArgs& args) -> QWidget* { return fw::asModal(new RecordQueryWindow(q, args)); };
}

// ---- Result lists ----

fw::SelectList looksvev() {
    // A cancel answers blanks here too, so the width has to agree with the key width of
    // svevsfmt(), which opens this list.
    return {.caption = QStringLiteral("留言記錄資料瀏覽視窗"),
            .columns = {{s("tradeno"), QStringLiteral("留言單號")},
                        {s("tradedate"), QStringLiteral("留言日期")},
                        {s("tradetime"), QStringLiteral("留言時間")},
                        {s("ctmname"), QStringLiteral("客戶名稱")},
                        {s("tel"), QStringLiteral("電話")},
                        {s("salesno"), QStringLiteral("轉交人員")},
                        memoStart(s("askmemo"), QStringLiteral("問題"), 100)},
            .blankOnCancel = true,
            .keyWidth = 10};
}

fw::SelectList lookwkmsg() {
    return {.caption = QStringLiteral("待辦事項資料瀏覽視窗"),
            .columns = {{s("tradeno"), QStringLiteral("待辦單號")},
                        {s("tradedate"), QStringLiteral("待辦日期")},
                        {s("wksub"), QStringLiteral("待辦主旨")},
                        {s("tsalesno"), QStringLiteral("建檔人員")},
                        staffName(s("tsalesno"), QStringLiteral("人員名稱"))},
            .blankOnCancel = true,
            .keyWidth = 20};
}

// ---- Browse windows ----

fw::BrowseMember looksvevbrs() {
    // salesname is no field of the message itself; browseQuery() supplies a column of this name
    // through its join.
    const QList<fw::BrowseColumn> columns{{s("tradeno"), QStringLiteral("留言單號")},
                                          {s("tradedate"), QStringLiteral("留言日期")},
                                          {s("ctmname"), QStringLiteral("客戶名稱")},
                                          {s("tel"), QStringLiteral("電話")},
                                          {s("salesno"), QStringLiteral("轉交人員")},
                                          {s("salesname"), QStringLiteral("人員名稱")}};
    QList<fw::SortEntry> sorts;
    // Sorting is offered for the first five columns, which leaves out salesname. The choice goes
    // by position, so a column inserted before it shifts what can be sorted.
    for (int n = 0; n < 5; ++n) sorts << fw::SortEntry{columns[n].caption, columns[n].field};
    return {.name = s("looksvevbrs"), .caption = QStringLiteral("留言記錄資料瀏覽"), .columns = columns,
            .sorts = sorts, .keyWidth = 10};
}

fw::BrowseMember lookwkmsgbrs() {
    // The memo column shows the first 100 characters of the text, whereas memoStart() in
    // looksvev() counts bytes.
    const QList<fw::BrowseColumn> columns{
        {s("tradeno"), QStringLiteral("待辦單號")},
        {s("tradedate"), QStringLiteral("建檔日期")},
        {s("salesno"), QStringLiteral("處理人員")},
        {s("salesname"), QStringLiteral("人員名稱")},
        {s("wksub"), QStringLiteral("待辦主旨")},
        {s("wkmemo"), QStringLiteral("處理說明"),
         [](const QModelIndex& cell) { return cell.data().toString().left(100); }},
        {s("okdate"), QStringLiteral("結案日期")}};
    QList<fw::SortEntry> sorts;
    // These are positions in the list above: number, date, staff code, staff name and closing
    // date. The two text columns, 4 and 5, cannot be sorted. Reordering the columns means changing
    // these numbers.
    for (int n : {0, 1, 2, 3, 6}) sorts << fw::SortEntry{columns[n].caption, columns[n].field};
    return {.name = s("lookwkmsgbrs"), .caption = QStringLiteral("待辦事項記錄資料瀏覽"), .columns = columns,
            .sorts = sorts, .keyWidth = 20, .minMax = false};
}

// ---- Pick lists ----

fw::PickList seeksvevent() {
    // The staff name is computed from salesno, so that column has to stay in the list's source.
    return {QStringLiteral("留言資料查詢視窗"),
            s("svevent_sv"),
            {{s("tradeno"), QStringLiteral("留言單號")},
             {s("ctmname"), QStringLiteral("留言名稱")},
             {s("tel"), QStringLiteral("電話")},
             {s("salesno"), QStringLiteral("轉交人員")},
             staffName(s("salesno"), QStringLiteral("人員名稱")),
             {s("tradedate"), QStringLiteral("留言日期")},
             {s("tradetime"), QStringLiteral("留言時間")}}};
}

fw::PickList seekwkmsg() {
    return {QStringLiteral("客戶待辦選擇視窗"),
            s("wkmsg_sv"),
            {{s("tradeno"), QStringLiteral("待辦單號")},
             {s("tradedate"), QStringLiteral("建檔日期")},
             {s("wksub"), QStringLiteral("待辦主旨")},
             {s("tsalesno"), QStringLiteral("建檔人員")}}};
}

}  // namespace

QString browseQuery(db::Database& db, const QString& table) {
    const db::TableDef& def = schema::registry().tableDef(s("cr"), table);
    const db::TableDef& sales = schema::registry().tableDef(s("st"), s("sales"));
    QStringList columns;
    // Each field is quoted and prefixed with d., because the staff table joined as p can have
    // fields of the same name, as it does with salesno.
    for (const db::FieldDef& f : def.fields) columns << s("d.") + db::Dialect::quote(f.name);
    columns << QStringLiteral("COALESCE(p.salesname, '') AS salesname");
    // The left join keeps records whose staff code has no match, and COALESCE turns their missing
    // name into an empty text. A record appears once as long as salesno is unique in the staff
    // table. The table passed in must itself have the fields salesno and tradeno.
    return QStringLiteral("SELECT %1 FROM %2 d LEFT JOIN %3 p ON p.salesno = d.salesno ORDER BY %4")
        .arg(columns.join(s(", ")), fw::sqlTableName(db, def), fw::sqlTableName(db, sales),
             db.dialect().textOrder(s("d.tradeno")));
}

// Has to run before any of these windows is opened by name. The names must equal the pickList and
// resultList texts in the query descriptions: svevsfmt, for example, opens seeksvevent and
// looksvev.
void registerLists() {
    rt::registerWindow(s("svevsfmt"), recordQueryCreator(svevsfmt()));
    rt::registerWindow(s("wkmsgsfmt"), recordQueryCreator(wkmsgsfmt()));
    rt::registerWindow(s("looksvev"), fw::selectListCreator(looksvev()));
    rt::registerWindow(s("lookwkmsg"), fw::selectListCreator(lookwkmsg()));
    rt::registerWindow(s("looksvevbrs"), fw::browseCreator(looksvevbrs()));
    rt::registerWindow(s("lookwkmsgbrs"), fw::browseCreator(lookwkmsgbrs()));
    rt::registerWindow(s("seeksvevent"), fw::pickListCreator(seeksvevent()));
    rt::registerWindow(s("seekwkmsg"), fw::pickListCreator(seekwkmsg()));
}

}  // namespace zq::relations
