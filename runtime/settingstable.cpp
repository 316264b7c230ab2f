/*
 * Carries the settings strings between memory and a row per program in a database table, compares
 * them with a snapshot, and builds the list of items the settings windows edit. savesqlmark writes
 * one string into its column and getsqlmark reads the whole row back, both naming columns the same
 * way. chksysMark needs an INIT call to fill the snapshot before COMP can report against it. The
 * item list is built once, on first use. defaultNewSettings walks that list to blank the text
 * places, then lets the named settings write their starting texts.
 */
#include "runtime/settingstable.h"

#include <QStringList>

#include <array>

#include "platform/codepage/codepage.h"
#include "platform/db/database.h"
#include "platform/text/text.h"
#include "runtime/docno.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/sqlhelpers.h"
#include "runtime/state.h"

namespace zq::rt {

namespace {


const QString kDb = QStringLiteral("st");
const QString kTable = QStringLiteral("sysinit");

// The settings strings' ids in column order: 1, 2 to 9, 0, a to j (the
// table's sysmark1 belongs to no string).
const QString kColumnOrder = QStringLiteral("1234567890abcdefghij");

// Set 1 has no suffix, so '1' gives sysmark and 'a' gives sysmarka. settingsColumnSet is the
// reverse of this mapping, and the two must change together.
QString columnOf(QChar set) {
    return set == u'1' ? QStringLiteral("sysmark") : QStringLiteral("sysmark") + set;
}

db::TableDef tableDef() {
    db::TableDef t;
    t.db = kDb;
    t.name = kTable;
    t.fields << db::FieldDef::parse(QStringLiteral("prgname C(40)")) << db::FieldDef::parse(QStringLiteral("sysmark M"))
             << db::FieldDef::parse(QStringLiteral("sysmark1 M"));
    // mid(1) leaves out set 1, whose column sysmark is listed by hand above. The other 19 ids
    // follow, so a new table has 22 fields.
    for (QChar set : kColumnOrder.mid(1)) t.fields << db::FieldDef::parse(columnOf(set) + QStringLiteral(" M"));
    t.tags << db::parseTag(t, QStringLiteral("sysinitn"), QStringLiteral("prgname"), true);
    return t;
}


// The snapshot strings of sets 1 to 9 and 0, in that order.
std::array<QString*, 10> snapshot() {
    State& s = state();
    // chksysMark pairs this array by index with the ids "1234567890", so the last place is set 0.
    // The pointers lead into the shared state: writing through them changes the snapshot itself.
    return {&s._ysysmark,  &s._ysysmark2, &s._ysysmark3, &s._ysysmark4, &s._ysysmark5,
            &s._ysysmark6, &s._ysysmark7, &s._ysysmark8, &s._ysysmark9, &s._ysysmark0};
}

QString label(QChar set) {
    if (set == u'1')
        return QStringLiteral("<參 >");
    // Sets 2 and 3 keep this form even when english() is true; the English label below is reached
    // from set 4 on and for set 0.
    if (set == u'2' || set == u'3' || !english())
        return QStringLiteral("<參") + set + u'>';
    return QStringLiteral("<Parameter") + set + u'>';
}

// Positions are counted from 1. With "AB" before and "AXC" now, the text gives the lengths 2 and
// 3, then "   2:B/X,   3:^/C,", all behind the label of the set.
QString describe(QChar set, const QString& before, const QString& now) {
    QString part;
    if (before.size() != now.size())
        part += txt(u"原長:") +
                QString::number(before.size()) +
                txt(u"新長:") + QString::number(now.size()) +
                u',';
    const int n = int(std::max(before.size(), now.size()));
    for (int i = 0; i < n; ++i) {
        // A position past the end of the shorter string reads as ^. If the longer string really
        // holds ^ there, the two count as equal and only the length part tells of the difference.
        const QChar o = i < before.size() ? before.at(i) : QChar(u'^');
        const QChar c = i < now.size() ? now.at(i) : QChar(u'^');
        if (o != c)
            part += QString::number(i + 1).rightJustified(4, u' ') + u':' + o + u'/' + c + u',';
    }
    // The label is added only when something differs, so an unchanged set adds nothing and
    // chksysMark can recognise "no change" by an empty text.
    return part.isEmpty() ? part : label(set) + part;
}

}  // namespace

QChar settingsColumnSet(const QString& column) {
    const QString c = column.trimmed().toLower();
    if (c == QLatin1String("sysmark"))
        return u'1';
    // Exactly one character may follow the stem: "SysmarkA" gives 'a' after lowering, while
    // "sysmark10" is refused.
    if (c.size() == 8 && c.startsWith(QLatin1String("sysmark"))) {
        const QChar set = c.at(7);
        // Id 1 has to be refused by name because kColumnOrder contains it. Otherwise "sysmark1"
        // would be taken for string 1, which lives in column sysmark.
        if (set != u'1' && kColumnOrder.contains(set))
            return set;
    }
    return {};
}

int savesqlmark(const QString& program, const QString& column) {
    const QChar set = settingsColumnSet(column);
    // The column is checked before the connection is looked up, so a wrong name answers -4 even
    // when there is no connection.
    if (set.isNull())
        return -4;
    db::Database* db = sqlconnection(state()._xconnectionid);
    if (!db)
        return -1;
    const QString table = db->dialect().qualified(kDb, kTable);
    // getsqlmark trims the name the same way; a program name with trailing blanks therefore
    // reaches the same row in both directions.
    const QString key = codepage::rtrim(program);
    bool found = false;
    // Creating the table and looking for the row share one failure answer, and both come before
    // anything is written to the row.
    try {
        if (!db->tableExists(kDb, kTable))
            db->createTable(tableDef());
        found = !db->rows(QStringLiteral("SELECT prgname FROM %1 WHERE prgname = ?").arg(table), {key}).isEmpty();
    } catch (const db::DbError& e) {
        qWarning("savesqlmark: %s", qUtf8Printable(e.detail()));
        return -1;
    }
    const QString value = settings().text(set).leftJustified(Settings::kWidth, u' ', true);
    // Column names from the list above, bare: a quoted name that matches no
    // column would be read by SQLite as a text.
    const QString name = columnOf(set);
    // The bound values follow the order of the question marks: the text comes first here, the key
    // first in the insertion below.
    if (found)
        return sqlrun(QStringLiteral("UPDATE %1 SET %2 = ? WHERE prgname = ?").arg(table, name), {value, key}) ? 1 : -2;
    // The insertion names just this one column. When such a row is loaded, getsqlmark passes over
    // the columns that come back empty.
    return sqlrun(QStringLiteral("INSERT INTO %1 (prgname, %2) VALUES (?, ?)").arg(table, name), {key, value}) ? 1 : -3;
}

int getsqlmark(const QString& program) {
    db::Database* db = sqlconnection(state()._xconnectionid);
    if (!db)
        return -1;
    QStringList columns;
    // The select list follows kColumnOrder, so value i of the row belongs to id i in the loop
    // below: index 9 is set 0, index 10 is set a.
    for (QChar set : kColumnOrder) columns << columnOf(set);
    QVector<QVariantList> rows;
    try {
        // A missing table counts as a missing row; reading never creates it.
        if (!db->tableExists(kDb, kTable))
            return -2;
        rows = db->rows(QStringLiteral("SELECT %1 FROM %2 WHERE prgname = ?")
                            .arg(columns.join(QStringLiteral(", ")), db->dialect().qualified(kDb, kTable)),
                        {codepage::rtrim(program)});
    } catch (const db::DbError& e) {
        qWarning("getsqlmark: %s", qUtf8Printable(e.detail()));
        return -1;
    }
    if (rows.isEmpty())
        return -2;
    const QVariantList& row = rows.first();
    for (int i = 0; i < kColumnOrder.size(); ++i) {
        const QString value = row.value(i).toString();
        // A null column also turns into an empty text and is skipped. A string of blanks is not
        // empty, so it does replace the one in memory.
        if (!value.isEmpty())
            settings().setText(kColumnOrder.at(i), value);
    }
    return 1;
}

// COMP leaves the snapshot as it was, so a second COMP reports the same differences again until
// INIT is called.
QString chksysMark(const QString& type) {
    const QString t = type.trimmed().toUpper();
    const auto snap = snapshot();
    const QString sets = QStringLiteral("1234567890");
    if (t == QLatin1String("INIT")) {
        for (int i = 0; i < sets.size(); ++i) *snap[i] = settings().text(sets.at(i));
        return QStringLiteral("INIT");
    }
    if (t != QLatin1String("COMP"))
        return QStringLiteral("INIT");
    QString text;
    for (int i = 0; i < sets.size(); ++i) text += describe(sets.at(i), *snap[i], settings().text(sets.at(i)));
    if (setting::system::showChanges() == QLatin1String("!")) {
        // This wording is put in only when the message is shown. With showing off, an unchanged
        // comparison returns an empty text, so callers cannot rely on the wording.
        if (text.trimmed().isEmpty())
            text = txt(u"參數無異動");
        msgbox(u'S' + text);
    }
    return text;
}

}  // namespace zq::rt

namespace zq::rt {

namespace {

using C = SettingControl;

SettingItem option(const char* window, int page, const char16_t* caption, QChar set, int pos,
                   const char16_t* options) {
    // The values are matched to the members of SettingItem by position, here and in the helpers
    // below; reordering the struct's members would shift them.
    SettingItem i{window, page, caption, C::Options, set, pos, 1};
    i.options = options;
    return i;
}

SettingItem text(const char* window, int page, const char16_t* caption, QChar set, int pos, int width,
                 unsigned rules = NoRule, const char16_t* hint = nullptr) {
    SettingItem i{window, page, caption, C::Text, set, pos, width};
    i.rules = rules;
    i.hint = hint;
    return i;
}

// A runtime value kept in the settings file.
SettingItem value(const char* window, int page, const char16_t* caption, C control, const char* variable, int width,
                  unsigned rules = NoRule, const char16_t* hint = nullptr) {
    // The null set marks an item without a place in a settings string, and defaultNewSettings
    // passes over it for that reason.
    SettingItem i{window, page, caption, control, QChar(), 0, width};
    i.variable = variable;
    i.rules = rules;
    i.hint = hint;
    return i;
}

SettingItem spinner(int page, const char16_t* caption, int pos) {
    SettingItem i{"setmark", page, caption, C::Spinner, u'1', pos, 1};
    i.hint = u"位(0..4)";
    return i;
}

// A shared item's second place, on `page`: the same setting, mirrored.
SettingItem twin(SettingItem i, int page, const char16_t* caption = nullptr) {
    // Set and position stay as they are, so name() answers the same for both places: the item at
    // 102 in set 5 is s5_102 on page 4 and on page 5. The item is a copy, so the first one is not
    // marked as a twin.
    i.page = page;
    if (caption) i.caption = caption;
    i.twin = true;
    return i;
}

SettingItem framed(SettingItem i) {
    i.frame = "pictures";
    return i;
}

// A numbering row: the mode, the start letter and the current number of a
// document kind, at the positions and in the counter the kind is numbered by.
void numbering(QVector<SettingItem>& t, const char* window, int page, const char16_t* caption, DocKind kind,
               const char16_t* modes) {
    const DocKindDef& k = docKind(kind);
    const QChar set = QLatin1Char(k.set);
    t << option(window, page, caption, set, k.modePos, modes);
    // The letter and the counter carry no caption and are marked beside, so they must directly
    // follow the mode item whose row they share.
    SettingItem letter{window, page, nullptr, C::Letter, set, k.startPos, 1};
    letter.beside = true;
    SettingItem counter{window, page, nullptr, C::Counter, QChar(), 0, 10};
    counter.beside = true;
    // Only the pointers are kept, so the names in the kind's definition must live as long as the
    // item list.
    counter.table = k.counterTable;
    counter.field = k.counterField;
    counter.db = QLatin1String(k.counterTable) == u"crseqno" ? "cr" : "st";
    t << letter << counter;
}

// The order of the captions fixes what is stored: 流水號 is 0, 自定 is 1, 年月日 is 2, 年月 is 3. Moving one
// would change the meaning of settings already stored.
constexpr const char16_t* kModes4 = u"流水號|自定|年月日|年月";
constexpr const char16_t* kModes2 = u"流水號|自定";
// Here 是 is stored as 1. Several items in build() spell out 是|否 instead, where 是 is 0, so they
// cannot be switched to this constant.
constexpr const char16_t* kNoYes = u"否|是";
constexpr const char16_t* kOffOn = u"不使用|啟動";

// The order of appending is the order shown, so a new item belongs at its place on the page, not
// at the end.
QVector<SettingItem> build() {
    QVector<SettingItem> t;
    const char* w = "setmark";
    // 系統設定(一)
    t << option(w, 1, u"[01]日期型態", u'1', 31, u"台灣年|月日年|年月日|日月年")
      << option(w, 1, u"[02]密碼檢查", u'1', 40, u"不使用|啟動密碼")
      << value(w, 1, u"[03]背景顏色", C::Colour, "_xformrgb", 0)
      << value(w, 1, u"[04]暫存目錄", C::Text, "_xtemppath", 30, EndsWithFolder)
      << spinner(1, u"[05]數量小數", 241) << spinner(1, u"[06]單價小數", 242) << spinner(1, u"[07]國外總價小數", 243)
      << spinner(1, u"[08]國內總價小數", 244)
      << option(w, 1, u"[09]報價資料", u'1', 300, u"單價為0列印0符號|單價為0不印0符號")
      << option(w, 1, u"[10]客戶未出貨明細表", u'1', 307, u"中文|英文")
      << option(w, 1, u"[11]Shipmark抓圖", u'1', 308, kNoYes)
      << option(w, 1, u"[12]INVOICE、PACKING、P/I、QT直線 ", u'1', 318, u"劃線|不劃線")
      << option(w, 1, u"[13]S/C、INVOICE是否列印公司抬頭", u'1', 322, kNoYes)
      << option(w, 1, u"[14]客戶報價單單價預設", u'1', 265, u"不預設|依貨品檔標準售價|依最近報價")
      << option(w, 1, u"[15]計量單位", u'1', 311, u"中文|英文")
      << text(w, 1, u"[16]整批代入預留筆數", u'3', 35, 2, ZeroZeroIs20)
      << value(w, 1, u"[17]備份磁碟", C::Text, "_xbkdisk", 30, NoRule, u"[例如 C ]")
      << value(w, 1, u"備份目錄", C::Text, "_xbkdir", 30, NoRule, u"[例如 ZQ_BACK ]");
    // 系統設定(二)
    numbering(t, w, 2, u"[01]INVOICE", DocKind::Invoice, u"流水號|自行輸入|I+客戶代碼4碼+流水號");
    // numbering() appends to the list at once, so each call has to stand between the statements
    // whose rows it separates.
    numbering(t, w, 2, u"[02]訂單單號", DocKind::Order, kModes4);
    numbering(t, w, 2, u"[03]報價單號", DocKind::Quotation, kModes4);
    // The three picture texts lie end to end in set 0: 1 to 40, 41 to 50 and 51 to 60. Widening
    // one would run into the next.
    t << option(w, 2, u"[01]郵寄標籤是否列印公司抬頭", u'1', 326, u"是|否")
      << option(w, 2, u"[02]編輯描述代入內容", u'1', 332, u"不預設|詳細規格|英文描述+詳細規格")
      << option(w, 2, u"[03]客戶訂單名稱", u'1', 301, u"S/C NO|P/I  NO")
      << option(w, 2, u"[04]報價單之BASE COST", u'1', 334, u"依匯率換算|不換算")
      << framed(option(w, 2, u"[1]自訂系統圖面", u'1', 115, kNoYes))
      << framed(text(w, 2, u"[2]圖檔存放目錄", u'0', 1, 40, PictureFolder, u"(目錄總長度為40字元,例jpg\\)"))
      << framed(text(w, 2, u"[3]LOGO圖檔名", u'0', 41, 10, NoRule, u"(尺寸:219x59)"))
      << framed(text(w, 2, u"[4]標頭圖檔名", u'0', 51, 10, NoRule, u"(尺寸:808x59)  (圖檔名長度10字元含附檔名)"));

    w = "advmark";
    // 來電精靈
    t << option(w, 1, u"[01]來電精靈", u'5', 1, kOffOn)
      << text(w, 1, u"[02]伺服器位置", u'5', 2, 40, NoRule, u"(伺服器位置設定如:Z:\\ZQCTI\\DATA\\,最長40碼)")
      << option(w, 1, u"[03]分機號碼設定方式", u'5', 42, u"依參數|依帳號")
      << text(w, 1, u"[04]參數分機號碼", u'5', 43, 5, NoRule, u"(最長5碼)")
      << option(w, 1, u"[05]自動接聽電話", u'5', 48, kNoYes);
    numbering(t, w, 1, u"[01]留言單號", DocKind::Message, kModes4);
    // 郵件精靈
    t << option(w, 2, u"[01]郵件精靈", u'5', 51, kOffOn) << option(w, 2, u"[02]發送郵件出現郵件視窗", u'5', 52, kNoYes);
    // 待辦精靈
    t << option(w, 3, u"[01]待辦精靈", u'5', 53, kOffOn);
    numbering(t, w, 3, u"[01]待辦單號", DocKind::Todo, kModes4);
    // 進貨精靈, with the items it shares with 銷貨精靈
    const SettingItem currency = option(w, 4, u"[02]進貨/進退", u'5', 102, u"無幣別|有幣別");
    // These items are built apart because page 5 shows them again through twin(); a changed
    // position then holds for both pages.
    const SettingItem match = option(w, 4, u"[05]單據明細輸入時,貨品比對的方式", u'5', 105, u"標準|依貨品條碼");
    const SettingItem newGoods = option(w, 4, u"[06]進貨貨品資料是否線上新增", u'5', 106, kNoYes);
    const SettingItem taxKind = option(w, 4, u"[10]稅別預設值", u'5', 134, u"外加|內含|免稅");
    const SettingItem taxTyped = option(w, 4, u"[11]稅金是否可輸入", u'5', 142, kNoYes);
    // Together with the two items above, these fill positions 134 to 145 of set 5 without a gap:
    // 134, 135 to 139, 140, 141, 142 and 143 to 145. A wider text would overwrite its neighbour.
    const SettingItem tax[] = {text(w, 4, u"台幣別", u'5', 143, 3), text(w, 4, u"稅率%", u'5', 135, 5),
                               text(w, 4, u"稅率自訂啟動[!]", u'5', 140, 1),
                               option(w, 4, u"稅金計算依", u'5', 141, u"單據|明細")};
    t << option(w, 4, u"[01]進貨精靈", u'5', 101, kOffOn);
    numbering(t, w, 4, u"[01]進貨單號", DocKind::PurchaseReceipt, kModes4);
    numbering(t, w, 4, u"[02]進退單號", DocKind::PurchaseReturn, kModes4);
    numbering(t, w, 4, u"[03]付款單號", DocKind::Payment, kModes2);
    t << currency << option(w, 4, u"[03]進貨單單價", u'5', 103, u"平均成本|最近進貨價格")
      << option(w, 4, u"[04]進退單單價", u'5', 104, u"平均成本|最近進貨價格") << match << newGoods
      << option(w, 4, u"[07]進貨單列印格式", u'5', 107, u"標準|A5(橫式)|300型")
      << option(w, 4, u"[08]進退單列印格式", u'5', 108, u"標準|A5(橫式)|300型")
      << option(w, 4, u"[09]自動計算移動加權平均修改/刪除是否還原", u'5', 109, kNoYes) << taxKind << taxTyped;
    for (const SettingItem& i : tax) t << i;
    // 銷貨精靈
    t << option(w, 5, u"[01]銷貨精靈", u'5', 116, kOffOn) << twin(currency, 5)
      << twin(match, 5, u"[03]單據明細輸入時,貨品比對的方式") << twin(newGoods, 5, u"[04]進貨貨品資料是否線上新增");
    numbering(t, w, 5, u"[01]銷貨單號", DocKind::SalesSlip, kModes4);
    numbering(t, w, 5, u"[02]銷退單號", DocKind::SalesReturn, kModes4);
    numbering(t, w, 5, u"[03]收款單號", DocKind::Receipt, kModes2);
    t << option(w, 5, u"[05]銷貨單單價依", u'5', 117, u"標準售價|最近銷貨售價|盤商價")
      << option(w, 5, u"[06]銷貨處理單位成本", u'5', 118, u"無|有")
      << option(w, 5, u"[07]銷貨單列印格式", u'5', 119,
                u"標準|單尾三行|單尾八行|300型|A5(橫式)|長寬式|換算式|中二刀(21x9.33)|A4")
      << option(w, 5, u"[08]銷退單單價依", u'5', 120, u"標準售價|最近銷貨售價|盤商價")
      << option(w, 5, u"[09]單位成本規則", u'5', 121, u"依標準成本|依移動加權平均")
      << option(w, 5, u"[10]銷貨/銷退客戶資料是否可線上新增", u'5', 122, kNoYes)
      << option(w, 5, u"[11]銷貨時庫存小於安全庫存是否提示", u'5', 123, u"是|否")
      << option(w, 5, u"[12]銷貨單價小於單位成本是否提示", u'5', 124, u"是|否")
      << option(w, 5, u"[13]銷退單對帳月份採", u'5', 125, u"當月|依結帳日")
      << option(w, 5, u"[14]銷退單列印格式", u'5', 126, u"標準|A5(橫式)|300型")
      << option(w, 5, u"[15]庫存不足是否出貨", u'5', 127, u"是|否")
      << twin(taxKind, 5, u"[17]稅別預設值") << twin(taxTyped, 5, u"[16]稅金是否可輸入");
    for (const SettingItem& i : tax) t << twin(i, 5);

    // The company title: stored as typed.
    w = "settitle";
    // These are runtime values on a window without pages, so they have page 0 and no settings
    // string. The English address is spread over two variables, each with its own row.
    t << value(w, 0, u"公司名稱", C::Text, "_xtitle", 60, AsTyped)
      << value(w, 0, u"公司地址", C::Text, "_xaddress", 70, AsTyped)
      << value(w, 0, u"英文名稱", C::Text, "_xetitle", 70, AsTyped)
      << value(w, 0, u"英文地址", C::Text, "_xeaddress1", 70, AsTyped)
      << value(w, 0, u"", C::Text, "_xeaddress2", 70, AsTyped)
      << value(w, 0, u"公司電話", C::Text, "_xtel", 30, AsTyped)
      << value(w, 0, u"傳真", C::Text, "_xfax", 30, AsTyped)
      << value(w, 0, u"電子信箱", C::Text, "_xmail", 70, AsTyped)
      << value(w, 0, u"公司網址 ", C::Text, "_xip", 70, AsTyped);
    return t;
}

}  // namespace

QString SettingItem::name() const {
    // Counters must be handled first: they have neither a variable nor a set, so the last line
    // would give them all the same name.
    if (control == C::Counter) return QString::fromLatin1(field);
    // The leading underscore is dropped: _xtemppath becomes xtemppath.
    if (variable) return QString::fromLatin1(variable).mid(1).toLower();
    return QStringLiteral("s%1_%2").arg(set).arg(pos);
}

QStringList SettingItem::optionCaptions() const {
    // The index in this list is the digit stored for the option. An item without options gives an
    // empty list.
    return options ? QString::fromUtf16(options).split(u'|') : QStringList();
}

const QVector<SettingItem>& settingItems() {
    // Built at the first call and kept until the program ends, so references to the list stay
    // valid.
    static const QVector<SettingItem> items = build();
    return items;
}

QVector<SettingItem> settingItems(const QString& window) {
    // The result holds copies in the order shown, twins included; a window name that no item
    // carries gives an empty list.
    QVector<SettingItem> out;
    for (const SettingItem& i : settingItems())
        if (window == QLatin1String(i.window)) out << i;
    return out;
}

void defaultNewSettings() {
    Settings& st = settings();
    const auto put = [&st](QChar set, int pos, int width, const QString& text) {
        QString s = st.text(set);
        // Positions count from 1, the string from 0: position 41 with width 10 replaces indexes 40
        // to 49. The text is filled or cut to exactly the width, so later positions do not move.
        // The string must already reach the position, since a replacement starting beyond its end
        // does nothing.
        s.replace(pos - 1, width, text.leftJustified(width, u' ', true));
        st.setText(set, s);
    };
    // This pass runs before the named settings, so where both cover a position the starting text
    // wins. Options and spinners are left to the named settings, and a twin merely blanks the same
    // place twice.
    for (const SettingItem& i : settingItems())
        if (!i.set.isNull() && (i.control == SettingControl::Text || i.control == SettingControl::Letter))
            put(i.set, i.pos, i.width, {});
    // Every named setting its starting text: the texts blank, never "0".
    for (const setting::Setting& n : setting::all()) put(QChar(n.set), n.pos, n.width, QString::fromLatin1(n.initial));
}

}  // namespace zq::rt
