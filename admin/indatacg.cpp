/*
 * Loads customers or goods from a dBase file into the matching table, replacing rows that have the
 * same key. The window supplies a path and a kind; importTable then works in two stages. It first
 * reads the whole file into memory, checking each record and counting keys, and writes nothing
 * during that stage. Then it locks the table, looks for keys already there, asks once if there are
 * some, and deletes and inserts in a single transaction. Problems are reported by message, and the
 * returned flag tells whether the import was committed.
 */
#include "admin/indatacg.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMap>
#include <QSet>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "platform/codepage/codepage.h"
#include "platform/db/database.h"
#include "platform/dbf/dbf.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::admin {

namespace {

// What differs between the two imports: the table, its key field and the replace question. The
// rest of importTable is common to both.
struct Target {
    QString table, key;
    const char16_t* question;
};

Target targetOf(ImportKind kind) {
    if (kind == ImportKind::Goods)
        return {QStringLiteral("goods"), QStringLiteral("goodno"),
                u"Y檔內已有相同貨品資料,是否刪除重新抓入?(匯入檔沒有的欄位將成為空白)"};
    return {QStringLiteral("ctm"), QStringLiteral("ctmno"),
            u"Y檔內已有相同客戶資料,是否刪除重新抓入?(匯入檔沒有的欄位將成為空白)"};
}

}  // namespace

bool importTable(db::Database& d, const QString& path, ImportKind kind) {
    if (!path.contains(QLatin1String(".DBF"))) {
        msgbox(txt(u"S所選擇匯入的檔案格式不是DBF檔無法匯入"));
        return false;
    }
    const Target target = targetOf(kind);
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("st"), target.table);
    dbf::Reader file;
    if (!file.open(path.trimmed())) {
        msgbox(u'W' + file.errorString(englishLanguage()));
        return false;
    }
    // The target's fields the file holds, with their place in the file.
    QVector<const db::FieldDef*> fields;
    // places[i] is the position in the file of fields[i], so the two lists must be extended
    // together. The pointers refer into def.fields, and def has to stay in place while they are
    // used.
    QVector<int> places;
    for (const db::FieldDef& f : def.fields)
        if (const int i = file.fieldIndex(f.name); i >= 0) {
            fields << &f;
            places << i;
        }
    // The key's index within `fields`, not within the file or the table definition; the record
    // checks and the key count below use it.
    int keyAt = -1;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i]->name == target.key) keyAt = i;
    if (keyAt < 0) {
        msgbox(txt(u"W匯入檔案沒有欄位 %1").arg(target.key.toUpper()));
        return false;
    }

    msgbox(txt(u"C處理中,請稍待 "));
    QVector<QVariantList> rows;
    QMap<QString, int> seen;
    // Reading goes on after a bad record, so that one pass reports them together.
    QStringList refused;  // a line for each record left out, nothing of it cut or imported
    while (file.next()) {
        QVariantList values;
        QString fault;
        // Stops at the first fault, which gives one line per refused record. `values` is then
        // shorter than `fields`, so nothing may index it before the fault test after the loop.
        for (int i = 0; i < fields.size() && fault.isEmpty(); ++i) {
            const db::FieldDef& f = *fields[i];
            const QString name = f.name.toUpper();
            bool ok = true;
            QVariant v = file.value(places[i], &ok);
            const bool text = v.metaType().id() == QMetaType::QString;
            // A non-empty text with ok false is one the reader could not decode as Big5; other
            // failed reads drop to the last branch and are reported as badly formed.
            if (!ok && text && !v.toString().isEmpty()) {
                fault = txt(u"第 %1 筆的欄位 %2 有無法以 Big5 讀出的文字").arg(file.recordNumber()).arg(name);
            } else if (ok && i == keyAt && v.toString().isEmpty()) {
                fault = txt(u"第 %1 筆的 %2 空白").arg(file.recordNumber()).arg(name);
            } else if (ok && i == keyAt && codepage::big5Width(v.toString()) > f.width) {
                // The width is counted in Big5 bytes, where a Chinese character takes two: six of
                // them make 12 and do not fit a key field of 10. The test sees the value as read,
                // before normalize has touched it.
                fault = txt(u"第 %1 筆的 %2 超過 %3 位元組:%4").arg(file.recordNumber()).arg(name).arg(f.width).arg(v.toString());
            } else {
                // normalize reports through the same flag, so the test below catches a failed read
                // and a failed conversion alike.
                if (ok) v = f.normalize(v, &ok);
                if (!ok) fault = txt(u"第 %1 筆的欄位 %2 不合格式").arg(file.recordNumber()).arg(name);
            }
            values << v;
        }
        if (!fault.isEmpty()) {
            refused << fault;
            continue;
        }
        // Counted after normalizing, in the form that will be stored. Refused records do not get
        // here: a key found in one refused and one good record is no duplicate.
        ++seen[values[keyAt].toString()];
        rows << values;
    }
    clearWaitWindow();
    // The read loop also ends when the reader meets damage, so the error has to be asked for here,
    // before the collected rows are used.
    if (file.error() != dbf::Error::None) {
        msgbox(u'W' + file.errorString(englishLanguage()));
        return false;
    }
    constexpr int kListed = 20;
    if (refused.size() > kListed) {
        // Taken before the cut: with 25 refused records the message shows 20 of them and a last
        // line giving the total of 25.
        const auto total = refused.size();
        refused.resize(kListed);
        refused << txt(u"…共 %1 筆").arg(total);
    }
    QStringList twice;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > 1) twice << it.key();
    // One repeated key stops the whole import, since the file does not say which of its rows
    // should count. The refused records are listed in the same message.
    if (!twice.isEmpty()) {
        msgbox((QStringList(txt(u"W匯入檔案內有重複的編號,未匯入:") + twice.join(QStringLiteral(", "))) + refused).join(u'\n'));
        return false;
    }
    if (!refused.isEmpty()) {
        msgbox((QStringList(txt(u"W匯入檔案內下列資料未匯入:")) + refused).join(u'\n'));
        if (rows.isEmpty()) return false;
    }

    const QString table = d.dialect().qualified(QStringLiteral("st"), target.table);
    const QString keyColumn = db::Dialect::quote(target.key);
    QStringList names, marks;
    // Names and marks follow the order of `fields`, the order in which each record's values were
    // collected, so they line up when bound. Table fields that the file lacks are left out of the
    // INSERT.
    for (const db::FieldDef* f : fields) {
        names << db::Dialect::quote(f->name);
        marks << QStringLiteral("?");
    }
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u", "), marks.join(u", "));
    // The keys on file are read under the table's lock, so that a row another
    // workstation adds meanwhile is replaced, not doubled; the question is
    // asked with the lock let go, and the keys read again once it is back.
    for (bool agreed = false;;) {
        // Runs at most twice. If the first pass finds keys on file, it leaves this block without a
        // commit, which ends the transaction before the question appears. After Yes the second
        // pass reads the keys afresh, so 2 found at first may be 3 now, and replaces them without
        // asking again.
        try {
            db::Transaction tx(d);
            d.lockForWrite(table);
            QStringList onFile;
            for (const auto& r : d.rows(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(keyColumn, table)))
                if (seen.contains(r.value(0).toString())) onFile << r.value(0).toString();
            if (agreed || onFile.isEmpty()) {
                // Deleting comes first, otherwise the new rows would go with the old ones. Both
                // steps share the transaction, so a failing insert also brings the deleted rows
                // back.
                for (const QString& key : onFile)
                    d.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key});
                for (const QVariantList& values : rows) d.exec(insert, values);
                tx.commit();
                break;
            }
        } catch (const db::DbError&) {
            msgbox(txt(u"S存檔不成功,請重存!"));
            return false;
        }
        if (msgbox(txt(target.question)) != IdYes) return false;
        agreed = true;
    }
    msgbox(txt(u"S匯入存檔成功!"));
    return true;
}

IndatacgWindow::IndatacgWindow(const rt::WindowArgs& args) : StdForms(QStringLiteral("indatacg")) {
    setWindowTitle(txt(u"基本資料匯入處理系統"));
    auto* layout = new QVBoxLayout(form());
    auto* row = new QHBoxLayout;
    m_file = new fw::Getkey(form());
    m_file->setObjectName(QStringLiteral("getkey1"));
    m_file->setCaption(txt(u"匯入檔案路徑及名稱"));
    m_file->text1()->setFieldDef(db::FieldDef{QStringLiteral("path"), db::FieldType::C, 254, 0});
    m_file->setValue(rt::state()._xtemppath);
    auto* browseButton = new fw::Scmdbtn(txt(u"瀏覽"), form());
    browseButton->setObjectName(QStringLiteral("browse"));
    row->addWidget(m_file, 1);
    row->addWidget(browseButton);
    layout->addLayout(row);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new fw::Slabel(txt(u"匯入基本資料檔案類別"), form()));
    m_kind = new fw::Opkey(form());
    m_kind->setObjectName(QStringLiteral("opkey1"));
    m_kind->setOptions({txt(u"客戶檔"), txt(u"貨品檔")});
    m_kind->setValue(1);
    kindRow->addWidget(m_kind);
    kindRow->addStretch();
    layout->addLayout(kindRow);
    const auto [ok, quit] = fw::okQuitButtons(form(), layout, QStringLiteral("sure"), QStringLiteral("quit"));
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    connect(ok, &QPushButton::clicked, this, [this] { run(); });
    connect(quit, &QPushButton::clicked, this, [this] { release(); });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void IndatacgWindow::browse() {
    QFileDialog dlg(this, txt(u"請選擇欲匯入之資料檔"), m_file->value().toString().trimmed());
    dlg.setObjectName(QStringLiteral("pickimport"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(QStringLiteral("dBase (*.DBF *.dbf)"));
    dlg.setLabelText(QFileDialog::Accept, txt(u"開啟"));
    const bool chosen = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
    // A cancelled dialog puts an empty path in the field; importTable then turns it down as not
    // being a DBF file.
    m_file->setValue(chosen ? dlg.selectedFiles().first() : QString());
}

void IndatacgWindow::run() {
    const QString path = m_file->value().toString().trimmed();
    // Option 2 means goods; another value is taken as customers.
    const ImportKind kind = m_kind->value() == 2 ? ImportKind::Goods : ImportKind::Customers;
    // The result is not needed here, as importTable has already shown its own message. The guard
    // is for errors thrown outside the write loop, which handles its own.
    rt::guardData([&] { importTable(rt::database(), path, kind); });
}

}  // namespace zq::admin
