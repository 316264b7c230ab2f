/*
 * Moves postal address data between DBF files and the `addr` table in two separate runs.
 * convertAddresses reads a road list, reduces it to distinct cities and areas, has buildAddrLevels
 * number the rows and tie them to their parents, and writes a file. importAddresses loads such a
 * file and replaces the table's rows in one transaction. Both read their source to the end before
 * they write, and tell the outcome by a status and a detail. The two windows share the file row,
 * the buttons, the file dialog and the failure messages, and differ in the run they start.
 */
#include "masterdata/addrtran.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "masterdata/getaddr.h"
#include "platform/codepage/codepage.h"
#include "platform/db/database.h"
#include "platform/dbf/dbf.h"
#include "runtime/msgbox.h"
#include "schema/schema.h"

namespace zq::md {

namespace {
// This order governs the column lookup, the field list of the INSERT and the values bound to it,
// so the three cannot drift apart. The six placeholders of the statement are written out by hand
// and must match the number of names here.
const QStringList kAddrFields{"serno", "fatherno", "name", "areano", "type", "scoop"};
}

AddrImportResult importAddresses(db::Database& database, const QString& path) {
    AddrImportResult r;
    if (path.trimmed().isEmpty()) {
        r.status = AddrImport::NoPath;
        return r;
    }
    if (!QFileInfo(path).isFile()) {
        r.status = AddrImport::NotFound;
        return r;
    }
    dbf::Reader reader;
    if (!reader.open(path)) {
        // The file may vanish between the check above and the open, so the reader's own NotFound
        // gets the same status. Other open errors count as Damaged.
        r.status = reader.error() == dbf::Error::NotFound ? AddrImport::NotFound : AddrImport::Damaged;
        r.detail = reader.errorString();
        return r;
    }
    const db::TableDef& def = schema::registry().tableDef("st", "addr");
    QVector<int> columns;
    QVector<const db::FieldDef*> targets;
    for (const QString& name : kAddrFields) {
        int i = reader.fieldIndex(name);
        // The index is tested first, because a missing field gives a negative one that must not
        // reach fields(). The detail then carries the name of the first field that failed.
        if (i < 0 || reader.fields()[i].type != 'C') {
            r.status = AddrImport::BadFormat;
            r.detail = name;
            return r;
        }
        // `columns` and `targets` grow in step: position k means the same field in both, which the
        // row loop relies on.
        columns.push_back(i);
        targets.push_back(def.field(name));
    }

    // The whole file is read before the table is touched.
    QVector<QVariantList> rows;
    while (reader.next()) {
        QVariantList values;
        for (int k = 0; k < columns.size(); ++k)
            values.push_back(targets[k]->normalize(reader.text(columns[k])));
        rows.push_back(values);
    }
    // next() returns false at the end of the file and also on a read error. Without this test a
    // file broken halfway would replace the whole table by its first rows.
    if (reader.error() != dbf::Error::None) {
        r.status = AddrImport::Damaged;
        r.detail = reader.errorString();
        return r;
    }
    reader.close();

    const QString table = database.dialect().qualified("st", "addr");
    QStringList quoted;
    for (const QString& f : kAddrFields) quoted << db::Dialect::quote(f);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?)")
                               .arg(table, quoted.join(u", "));
    try {
        db::Transaction tx(database);
        // The delete belongs to the same transaction as the inserts, so an error on any row brings
        // the old rows back. A readable file without rows passes too: the table ends up empty and
        // the status is Done with 0 rows.
        database.exec(QStringLiteral("DELETE FROM %1").arg(table));
        for (const QVariantList& values : rows) database.exec(insert, values);
        tx.commit();
    } catch (const db::DbError& e) {
        r.status = AddrImport::Failed;
        r.detail = e.message();
        return r;
    }
    r.rows = rows.size();
    return r;
}

namespace {

// The file row of the address windows: "全省地址資料檔", the path box
// (the file in the current folder at the start) and "瀏覽".
struct FileRow {
    QLineEdit* path;
    QPushButton* browse;
};
// The widgets become children of `form`, which deletes them; the returned struct only points at
// them. A relative `defaultFile` is completed with the current folder at the time the window is
// built.
FileRow fileRow(QWidget* form, QVBoxLayout* layout, const QString& defaultFile) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("全省地址資料檔"), form);
    label->setObjectName("label1");
    auto* path = new QLineEdit(form);
    path->setObjectName("text1");
    path->setText(QDir::toNativeSeparators(QDir::current().filePath(defaultFile)));
    // Wide enough for the whole path it starts with.
    path->setMinimumWidth(std::min(path->fontMetrics().horizontalAdvance(path->text()) + 24, 900));
    auto* browse = new QPushButton(QStringLiteral("瀏覽"), form);
    browse->setObjectName("command2");
    row->addWidget(label);
    row->addWidget(path, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    return {path, browse};
}

// The window's action button and its close button, at the right.
struct ActionButtons {
    QPushButton* action;
    QPushButton* close;
};
// The stretch goes in before the buttons and so pushes both to the right. Clicks are connected by
// the calling window, since each window starts a different run.
ActionButtons actionButtons(QWidget* form, QVBoxLayout* layout, const QString& caption) {
    auto* buttons = new QHBoxLayout;
    auto* action = new QPushButton(caption, form);
    action->setObjectName("command1");
    auto* close = new QPushButton(form);
    close->setObjectName("command3");
    close->setIcon(form->style()->standardIcon(QStyle::SP_DialogCloseButton));
    buttons->addStretch();
    buttons->addWidget(action);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    return {action, close};
}

}  // namespace

AddrTran::AddrTran(const rt::WindowArgs& args, QWidget* parent) : fw::StdForms("addrtran", false, parent) {
    setWindowTitle(QStringLiteral("全省地址匯入系統"));
    // Set at the start, so that the close button and a failed run both leave "0"; runImport puts
    // "1" in its place after a complete import.
    answerCancelled(QStringLiteral("0"));
    auto* layout = new QVBoxLayout(form());
    const FileRow file = fileRow(form(), layout, QStringLiteral("oaddr.dbf"));
    m_path = file.path;
    const ActionButtons buttons = actionButtons(form(), layout, QStringLiteral("匯入資料"));
    connect(file.browse, &QPushButton::clicked, this, &AddrTran::browse);
    connect(buttons.action, &QPushButton::clicked, this, &AddrTran::runImport);
    connect(buttons.close, &QPushButton::clicked, this, &AddrTran::release);
    initialize(args);
}

// The dialog opens in the folder of the path now in the box, so C:\data\oaddr.dbf starts it in
// C:/data.
void browseTableFile(QWidget* parent, QLineEdit* path) {
    QFileDialog dialog(parent, QStringLiteral("請選擇欲匯入之資料檔"),
                       QFileInfo(QDir::fromNativeSeparators(path->text())).path(), QStringLiteral("*.dbf"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("開啟"));
    // Cancelling clears the box instead of keeping the former path. The action button then does
    // nothing, because chosenTableFile returns an empty name for it.
    path->setText(dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                      ? QDir::toNativeSeparators(dialog.selectedFiles().first())
                      : QString());
}

namespace {

// The file named in `path`; empty when none is named or, said so, not found.
QString chosenTableFile(QLineEdit* path) {
    const QString file = QDir::fromNativeSeparators(path->text().trimmed());
    // A blank box ends the run without a message. The callers cannot tell this from a file not
    // found, and need not: the message for that case has been shown here.
    if (file.isEmpty()) return {};
    if (!QFileInfo(file).isFile()) {
        msgbox(QStringLiteral("W找不到檔案"));
        return {};
    }
    return file;
}

// What the import and the conversion say of a run that did not end: nothing
// when no path was given; a damaged or failed run as `failed` and its reason.
template <class Status>
void reportUnfinished(Status status, const QString& failed, const QString& detail) {
    // A template, because the import and the conversion have separate enums that share these
    // status names. NoParent and TooMany exist in only one of them and so cannot be named here;
    // they would fall silently into the default, which is why runConvert deals with them before it
    // calls.
    switch (status) {
    case Status::NotFound:
        msgbox(QStringLiteral("W找不到檔案"));
        return;
    case Status::BadFormat:
        msgbox(QStringLiteral("W所選擇的匯入檔格式不正確，請確認"));
        return;
    case Status::Damaged:
    case Status::Failed:
        msgbox(failed + detail);
        return;
    default:
        return;
    }
}

}  // namespace

void AddrTran::browse() { browseTableFile(this, m_path); }

// After a failure the window stays open, so another file can be chosen; only success releases it.
void AddrTran::runImport() {
    const QString path = chosenTableFile(m_path);
    if (path.isEmpty()) return;
    msgbox(QStringLiteral("C匯入資料中"));
    AddrImportResult r = importAddresses(database(), path);
    // The waiting text is taken down before either outcome is reported, so it cannot outlast the
    // run.
    clearWaitWindow();
    if (r.status != AddrImport::Done) {
        reportUnfinished(r.status, QStringLiteral("W匯入資料不成功，原有地址資料未變動。\n"), r.detail);
        return;
    }
    msgbox(QStringLiteral("S 匯入資料成功。"));
    answerPicked(QStringLiteral("1"));
    release();
}

// ---- the conversion ----

namespace {

// Each field of the source file and the member of a source row it fills.
const struct {
    // The order of the entries fixes the order of `columns` in convertAddresses. The zipKey member
    // has no entry, since it is worked out from zipcode and not read.
    const char* name;
    QString AddrSourceRow::*member;
} kSourceFields[] = {{"city", &AddrSourceRow::city},       {"area", &AddrSourceRow::area},
                     {"road", &AddrSourceRow::road},       {"zipcode", &AddrSourceRow::zipcode},
                     {"zip3a", &AddrSourceRow::zip3a},     {"scoop", &AddrSourceRow::scoop}};

// A field's value as text: character and memo fields as read, others as
// stored without the blanks around them.
QString fieldText(const dbf::Reader& reader, int i) {
    const char type = reader.fields()[i].type;
    if (type == 'C' || type == 'M') return reader.text(i);
    // A number stored as "  106" comes out as "106". The alignment lost here is rebuilt in
    // convertAddresses for sorting.
    return trimBlanks(QString::fromLatin1(reader.raw(i)));
}

// Strictly less: equal texts give false both ways, as the standard sort requires of its
// comparison.
bool big5Less(const QString& a, const QString& b) { return codepage::big5Compare(a, b) < 0; }

}  // namespace

// The row kept for a city is its first in the source, with all its fields. That choice matters
// later: buildAddrLevels takes the city's postal code from this row's zip3a and its place in the
// numbering from its zipKey.
QVector<AddrSourceRow> addrCityList(const QVector<AddrSourceRow>& rows) {
    QVector<AddrSourceRow> out;
    QSet<QString> seen;
    for (const AddrSourceRow& r : rows)
        if (!seen.contains(r.city)) {
            seen.insert(r.city);
            out << r;
        }
    std::stable_sort(out.begin(), out.end(),
                     [](const AddrSourceRow& a, const AddrSourceRow& b) { return big5Less(a.city, b.city); });
    return out;
}

QVector<AddrSourceRow> addrAreaList(const QVector<AddrSourceRow>& rows) {
    QVector<AddrSourceRow> out;
    // City and area together form the key, so an area name found in two cities gives two rows, one
    // for each.
    QSet<QPair<QString, QString>> seen;
    for (const AddrSourceRow& r : rows)
        if (!seen.contains({r.city, r.area})) {
            seen.insert({r.city, r.area});
            out << r;
        }
    std::stable_sort(out.begin(), out.end(), [](const AddrSourceRow& a, const AddrSourceRow& b) {
        const int c = codepage::big5Compare(a.city, b.city);
        return c != 0 ? c < 0 : big5Less(a.area, b.area);
    });
    return out;
}

// Works in three passes, each looking up parents in the serial numbers handed out by the pass
// before, so the order of the levels cannot change. An early return leaves the rows built so far
// in the result; callers must test the status before using them.
AddrConvertResult buildAddrLevels(const QVector<AddrSourceRow>& roads, const QVector<AddrSourceRow>& cities,
                                  const QVector<AddrSourceRow>& areas) {
    AddrConvertResult r;
    // Level 2 with n = 12 gives 200012, and n = 99999 gives 299999. One more would give 300000 and
    // run into the numbers of level 3, hence the limit. An empty result tells the caller to stop,
    // with the status already set.
    auto serial = [&r](int level, qsizetype n) -> QString {
        if (n > 99999) {
            r.status = AddrConvert::TooMany;
            r.detail = QString::number(level);
            return {};
        }
        return QString::number(qint64(level) * 100000 + n);
    };

    // A copy is sorted, since the caller's list is const. The sort is stable, so cities with the
    // same postal code keep the order in which they came, which is city order when the list is
    // from addrCityList.
    QVector<AddrSourceRow> level1 = cities;
    std::stable_sort(level1.begin(), level1.end(), [](const AddrSourceRow& a, const AddrSourceRow& b) {
        return big5Less(a.zipKey, b.zipKey);
    });
    QHash<QString, QString> citySerial;  // first row of a city name wins
    for (qsizetype i = 0; i < level1.size(); ++i) {
        const AddrSourceRow& c = level1[i];
        const QString no = serial(1, i + 1);
        if (no.isEmpty()) return r;
        if (!citySerial.contains(c.city)) citySerial.insert(c.city, no);
        // The parent key is blank because a city is at the top. Rows of levels 1 and 2 get type
        // "0", those of level 3 type "1".
        r.rows << AddrOutRow{no, QString(), c.city, c.zip3a, QStringLiteral("0"), QString(), c.city};
    }

    QHash<QPair<QString, QString>, QString> areaSerial;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const AddrSourceRow& a = areas[i];
        const auto parent = citySerial.constFind(a.city);
        // When the lists are drawn from the same rows, as in convertAddresses, each city and area
        // is found. NoParent can arise only for a caller that passes lists that do not match.
        if (parent == citySerial.constEnd()) {
            r.status = AddrConvert::NoParent;
            r.detail = a.city + a.area;
            return r;
        }
        const QString no = serial(2, i + 1);
        if (no.isEmpty()) return r;
        if (!areaSerial.contains({a.city, a.area})) areaSerial.insert({a.city, a.area}, no);
        r.rows << AddrOutRow{no, *parent, a.area, a.zip3a, QStringLiteral("0"), QString(), a.city};
    }

    // Roads keep the order of the source and are not reduced: two equal rows get two serial
    // numbers. The limit of 99999 therefore applies to the number of source rows.
    for (qsizetype i = 0; i < roads.size(); ++i) {
        const AddrSourceRow& s = roads[i];
        const auto parent = areaSerial.constFind({s.city, s.area});
        if (parent == areaSerial.constEnd()) {
            r.status = AddrConvert::NoParent;
            r.detail = s.city + s.area + s.road;
            return r;
        }
        const QString no = serial(3, i + 1);
        if (no.isEmpty()) return r;
        QString scoop = s.scoop;
        // Full-width blanks (U+3000) are removed wherever they stand in the text, not only at its
        // ends.
        scoop.remove(QChar(0x3000));
        r.rows << AddrOutRow{no, *parent, s.road, s.zipcode, QStringLiteral("1"), trimBlanks(scoop), s.city};
    }
    return r;
}

AddrConvertResult convertAddresses(const QString& source, const QString& target) {
    AddrConvertResult r;
    if (source.trimmed().isEmpty()) {
        r.status = AddrConvert::NoPath;
        return r;
    }
    if (!QFileInfo(source).isFile()) {
        r.status = AddrConvert::NotFound;
        return r;
    }
    dbf::Reader reader;
    if (!reader.open(source)) {
        r.status = reader.error() == dbf::Error::NotFound ? AddrConvert::NotFound : AddrConvert::Damaged;
        r.detail = reader.errorString();
        return r;
    }
    QVector<int> columns;
    for (const auto& f : kSourceFields) {
        const int i = reader.fieldIndex(QString::fromLatin1(f.name));
        // Only the presence of a field is tested, not its type as in the import, because fieldText
        // copes with character, memo and other fields.
        if (i < 0) {
            r.status = AddrConvert::BadFormat;
            r.detail = QString::fromLatin1(f.name);
            return r;
        }
        columns << i;
    }
    // The lookup cannot fail here: the loop above has already returned if zipcode was missing.
    const dbf::Field& zip = reader.fields()[reader.fieldIndex(QStringLiteral("zipcode"))];
    const bool zipIsText = zip.type == 'C' || zip.type == 'M';

    QVector<AddrSourceRow> rows;
    while (reader.next()) {
        AddrSourceRow row;
        for (int k = 0; const auto& f : kSourceFields) row.*f.member = fieldText(reader, columns[k++]);
        // With a number field of width 5, "106" becomes "  106" and sorts before "10041", as the
        // numbers do. Compared as bare text it would come after, since 6 is greater than 0 at the
        // third place.
        row.zipKey = zipIsText ? row.zipcode : row.zipcode.rightJustified(zip.width, u' ');
        rows << row;
    }
    // As in the import, this tells a read error from the end of the file, so a partial list is
    // never converted.
    if (reader.error() != dbf::Error::None) {
        r.status = AddrConvert::Damaged;
        r.detail = reader.errorString();
        return r;
    }
    reader.close();

    r = buildAddrLevels(rows, addrCityList(rows), addrAreaList(rows));
    if (r.status != AddrConvert::Done) return r;

    QVector<db::FieldDef> fields;
    // importAddresses finds its six fields by these names and accepts only type C, so both must
    // stay. The added city field is ignored there. The order must match the values given to append
    // below.
    for (const char* d : {"serno C(6)", "fatherno C(6)", "name C(16)", "areano C(5)", "type C(4)", "scoop C(100)",
                          "city C(6)"})
        fields << db::FieldDef::parse(QString::fromLatin1(d));
    dbf::Writer writer;
    bool ok = writer.create(target, fields);
    // `ok` carries the first failure through the remaining steps: it ends the loop, skips the
    // commit and leads to the cancel.
    for (qsizetype i = 0; ok && i < r.rows.size(); ++i) {
        const AddrOutRow& o = r.rows[i];
        ok = writer.append({o.serno, o.fatherno, o.name, o.areano, o.type, o.scoop, o.city});
    }
    if (ok) ok = writer.commit();
    if (!ok) {
        writer.cancel();
        r.status = AddrConvert::Failed;
        r.detail = writer.errorString();
    }
    return r;
}

// Built like AddrTran from the same helpers, but no answer is set for a cancelled window.
AddrTran2::AddrTran2(const rt::WindowArgs& args, QWidget* parent) : fw::StdForms("addrtran2", false, parent) {
    setWindowTitle(QStringLiteral("全省地址轉檔處理"));
    auto* layout = new QVBoxLayout(form());
    const FileRow file = fileRow(form(), layout, QStringLiteral("rall1.dbf"));
    m_path = file.path;
    auto* note = new QLabel(QStringLiteral("*此處理可產生全省地址匯入所需的檔案"), form());
    note->setObjectName("label2");
    layout->addWidget(note);
    const ActionButtons buttons = actionButtons(form(), layout, QStringLiteral("地址轉檔"));
    connect(file.browse, &QPushButton::clicked, this, &AddrTran2::browse);
    connect(buttons.action, &QPushButton::clicked, this, &AddrTran2::runConvert);
    connect(buttons.close, &QPushButton::clicked, this, &AddrTran2::release);
    initialize(args);
}

void AddrTran2::browse() { browseTableFile(this, m_path); }

void AddrTran2::runConvert() {
    const QString path = chosenTableFile(m_path);
    if (path.isEmpty()) return;
    // The same name in the current folder is what AddrTran proposes at its start, so the output
    // can be imported without browsing.
    const QString target = QDir::current().filePath(QStringLiteral("oaddr.dbf"));
    // The question is put only when the file exists, and any reply but yes leaves it alone.
    if (QFileInfo::exists(target) &&
        msgbox(QStringLiteral("Y") + QDir::toNativeSeparators(target) + QStringLiteral("已存在,是否覆蓋?")) != IdYes)
        return;
    const AddrConvertResult r = convertAddresses(path, target);
    // Caught before reportUnfinished, which has no message for these two.
    if (r.status == AddrConvert::NoParent || r.status == AddrConvert::TooMany) {
        msgbox(QStringLiteral("D錯誤"));
        return;
    }
    if (r.status != AddrConvert::Done) {
        reportUnfinished(r.status, QStringLiteral("W地址轉檔不成功。\n"), r.detail);
        return;
    }
    msgbox(QStringLiteral("S 地址轉檔處理完成。"));
    release();
}

}  // namespace zq::md
