// Reading and writing layout files: what a hand-edited file may get wrong,
// and the designer's round trip.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "platform/report/layout.h"
#include "reportfixture.h"

namespace zq::test {
namespace {

using report::Layout;
using report::ReportError;

// Each layout breaks one rule of the format, and the message must say which. Where the expected
// text starts with a path such as bands.detail.items[1].exp, the place of the mistake is checked
// too; the index counts from 0.
TEST(ReportLayout, MistakesAreNamedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The first case is broken JSON, with a comma before the closing brace, and is reported by its
    // line; the others are well-formed JSON with wrong content. Types are strict, so the height
    // "6" is refused because it is text. Sizes are added up: margins of 150 and 70 take 220 mm and
    // three labels of 80 take 240, both more than the paper has.
    const Case cases[] = {
        {"{\n  \"bands\": {\n    \"detail\": {\"height\": 6,}\n  }\n}", "第 3 行"},
        {R"J({"bands": {"detail": {"heigth": 6}}})J", "bands.detail.heigth: 未知的屬性"},
        {R"J({"bands": {"detail": {"height": 6, "items": [{"type": "field", "width": 10, "height": 5, "expr": "a"},
            {"type": "field", "width": 10, "height": 5, "exp": "b"}]}}})J", "bands.detail.items[1].exp: 未知的屬性"},
        {R"J({"bands": {"detail": {"height": "6"}}})J", "bands.detail.height: 應為數字"},
        {R"J({"bands": {"detail": {"height": -1}}})J", "bands.detail.height: 數值 -1 超出範圍"},
        {R"J({"bands": {"detail": {"height": 6, "items": [{"width": 10}]}}})J", "缺少 type"},
        {R"J({"bands": {"detail": {"height": 6, "items": [{"type": "label", "width": 10}]}}})J", "\"label\" 不是可用的值"},
        {R"J({"bands": {"detail": {"height": 6, "items": [{"type": "field", "width": 10, "height": 5}]}}})J", "缺少運算式 expr"},
        {R"J({"bands": {"detail": {"height": 6, "items": [{"type": "text", "height": 5, "text": "x"}]}}})J", "須有寬度"},
        {R"J({"bands": {"detail": {"height": 6, "items": [{"type": "line", "width": 10, "height": 5}]}}})J", "水平"},
        {R"J({"bands": {"detail": {"height": 6, "items": [{"type": "text", "width": 10, "text": "x", "font": "big"}]}}})J",
         "字型 \"big\" 未在 fonts 中定義"},
        {R"J({"page": {"paper": "A7"}, "bands": {"detail": {"height": 6}}})J", "未知的紙張 \"A7\""},
        {R"J({"page": {"paper": "custom", "width": 100}, "bands": {"detail": {"height": 6}}})J", "自訂紙張須有 width 與 height"},
        {R"J({"page": {"paper": "A4", "width": 100}, "bands": {"detail": {"height": 6}}})J", "只用於自訂紙張"},
        {R"J({"page": {"margins": {"left": 150, "right": 70}}, "bands": {"detail": {"height": 6}}})J", "邊界大於紙張"},
        {R"J({"variables": [{"name": "n sum"}], "bands": {"detail": {"height": 6}}})J", "變數名稱 \"n sum\" 無效"},
        {R"J({"variables": [{"name": "n", "reset": "group", "group": "ctm"}], "bands": {"detail": {"height": 6}}})J",
         "存在的群組"},
        {R"J({"variables": [{"name": "n", "calc": "sum"}], "bands": {"detail": {"height": 6}}})J", "加總變數缺少運算式"},
        {R"J({"variables": [{"name": "n", "reset": "week"}], "bands": {"detail": {"height": 6}}})J",
         "variables[0].reset: \"week\" 不是可用的值 (report, page, group)"},
        {R"J({"variables": [{"name": "n", "sum": "x"}], "bands": {"detail": {"height": 6}}})J",
         "variables[0].sum: 未知的屬性"},
        {R"J({"relations": [{"alias": "r", "key": "k"}], "bands": {"detail": {"height": 6}}})J",
         "relations[0]: 關聯須有 key 與 targetKey"},
        {R"J({"fontSubstitutes": {"X": {"size": 9}}, "bands": {"detail": {"height": 6}}})J",
         "fontSubstitutes.X.size: 未知的屬性"},
        {R"J({"fontSubstitutes": {"X": {}}, "bands": {"detail": {"height": 6}}})J", "fontSubstitutes.X: 須有 print 或 screen"},
        {R"J({"groups": [{"name": "g", "expr": "a"}, {"name": "g", "expr": "b"}], "bands": {"detail": {"height": 6}}})J",
         "群組名稱 \"g\" 重複"},
        {R"J({"labels": {"across": 3, "width": 70, "height": 30}, "bands": {"pageHeader": {"height": 6}, "detail": {"height": 30}}})J",
         "標籤格式只有明細區段"},
        {R"J({"labels": {"across": 3, "width": 80, "height": 30}, "bands": {"detail": {"height": 30}}})J", "超出紙張寬度"},
        {R"J({"labels": {"across": 2, "width": 70}, "bands": {"detail": {"height": 30}}})J", "labels: 標籤須有 width 與 height"},
        {R"J({"labels": {"height": 30}, "bands": {"detail": {"height": 30}}})J", "labels: 標籤須有 width 與 height"},
        {R"J({"labels": {"width": 70, "height": 30}, "bands": {"detail": {"height": 30}, "pageFooter": {"height": 5}}})J",
         "標籤格式只有明細區段"},
        {R"J({"format": 2, "bands": {"detail": {"height": 6}}})J", "不支援的格式版本 2"},
        {R"J({})J", "沒有任何區段"},
        {R"J([1, 2])J", "應為 JSON 物件"},
    };
    for (const Case& c : cases) {
        try {
            // The second argument is the name of the layout, which the error must hand back so
            // that a user knows which report is at fault.
            Layout::fromJson(QByteArray(c.json), "rpx");
            // Reached only when the bad layout was read without an error.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const ReportError& e) {
            EXPECT_EQ(e.kind(), ReportError::Layout);
            EXPECT_EQ(e.layout(), "rpx");
            // Only a part of the message is compared, so wording around it may change without
            // breaking the case.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.json << "\n  gave: " << e.text().toStdString();
        }
    }
}

TEST(ReportLayout, MissingFileNamesThePath) {
    try {
        // A file that cannot be read gives the same kind of exception as a bad layout. The
        // layout's name is taken from the file name without folder and suffix.
        Layout::load("/nonexistent/rpnone.json");
        ADD_FAILURE();
    } catch (const ReportError& e) {
        EXPECT_EQ(e.layout(), "rpnone");
        EXPECT_TRUE(e.message().contains("/nonexistent/rpnone.json"));
    }
}

TEST(ReportLayout, PageSetUp) {
    Layout l = layoutFromJson(R"J({"page": {"paper": "a5", "orientation": "landscape", "margins": 8,
        "copies": 2, "source": "Tray 2", "printer": "office-laser"}, "bands": {"detail": {"height": 6}}})J");
    // Paper names are read in either case and kept in capitals.
    EXPECT_EQ(l.page.paper, "A5");
    // A5 is 148 x 210 mm upright; pageSize already has the sides swapped for landscape.
    EXPECT_EQ(l.page.pageSize(), QSizeF(210, 148));
    // A single number for the margins applies to the sides, as left and bottom show here.
    EXPECT_EQ(l.page.left, 8);
    EXPECT_EQ(l.page.bottom, 8);
    EXPECT_EQ(l.page.copies, 2);
    // Clearing the printer drops what belongs to one device, that is its name, the paper source
    // and the number of copies, which goes back to 1. Paper and orientation are part of the
    // layout's design and must survive.
    l.page.clearPrinter();
    EXPECT_EQ(l.page.printer, "");
    EXPECT_EQ(l.page.source, "");
    EXPECT_EQ(l.page.copies, 1);
    EXPECT_EQ(l.page.pageSize(), QSizeF(210, 148));  // the paper stays

    // Continuous label stock: as many rows as the page height holds.
    Layout labels = layoutFromJson(R"J({"page": {"paper": "custom", "width": 154, "height": 70, "margins": 0},
        "labels": {"across": 2, "width": 70, "height": 25, "hgap": 2, "vgap": 3}, "bands": {"detail": {"height": 25}}})J");
    EXPECT_EQ(labels.labelRows(), 2);  // 25 + 3 + 25 = 53 fits in 70, a third row would need 81
}

TEST(ReportLayout, WrittenLayoutsReadBackTheSame) {
    QTemporaryDir dir;
    const QStringList names = QDir(reportTestDir() + "/layouts").entryList({"*.json"});
    // An empty folder would let the loop pass without testing anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& file : names) {
        // Only the last suffix is removed, so a name with a dot inside it stays whole.
        const QString name = QFileInfo(file).completeBaseName();
        Layout l = testLayout(name);
        // The copy is saved under the same file name, because loading derives the layout's name
        // from it.
        const QString path = dir.filePath(file);
        QString error;
        ASSERT_TRUE(l.save(path, &error)) << error.toStdString();
        Layout again = Layout::load(path);
        // Comparing whole layouts catches a member that is read but forgotten in writing, or the
        // other way round.
        EXPECT_TRUE(again == l) << name.toStdString() << "\n" << l.toJson().toStdString();
    }
    // Everything the format has, in one layout.
    Layout all = layoutFromJson(R"J({"comment": "全部",
        "page": {"paper": "custom", "width": 120.5, "height": 80, "orientation": "landscape", "margins": {"left": 3, "top": 4, "right": 5, "bottom": 6},
                 "copies": 3, "source": "manual", "printer": "p1"},
        "font": {"name": "Arial", "size": 9, "italic": true},
        "fonts": {"h": {"name": "標楷體", "size": 14, "bold": true, "underline": true}},
        "fontSubstitutes": {"華康中黑體": {"print": "AR PL UMing TW", "screen": "Noto Sans CJK TC"}},
        "variables": [{"name": "a", "init": "1", "reset": "page", "calc": "count"},
                      {"name": "b", "init": "''", "reset": "group", "group": "g", "calc": "sum", "expr": "x"}],
        "relations": [{"alias": "st", "source": "stock", "key": "stno", "targetKey": "stno"}],
        "groups": [{"name": "g", "expr": "x", "newPage": true, "repeatHeader": true,
                    "header": {"height": 5, "printWhen": "x > 1", "script": "a = 2;\nb = 3;"}, "footer": {"height": 4}}],
        "bands": {"detail": {"comment": "明細", "height": 6, "items": [
          {"type": "text", "name": "t", "comment": "c", "x": -1, "y": 0.5, "width": 10, "height": 5, "text": "x\ny",
           "printWhen": "a", "align": "center", "valign": "bottom", "font": "h", "color": "#ff0000", "wrap": true},
          {"type": "field", "width": 10, "height": 5, "expr": "x", "picture": "@Z 999.99", "align": "right", "valign": "top",
           "font": {"size": 12}, "stretch": true, "shrink": true},
          {"type": "line", "width": 0, "height": 5, "pen": 0.5, "style": "dashdot", "stretch": true},
          {"type": "box", "width": 10, "height": 5, "fill": "#80eeeeee", "pen": 0, "radius": 1.5, "style": "dot"},
          {"type": "picture", "width": 10, "height": 5, "expr": "photo", "fit": "stretch"},
          {"type": "chart", "width": 10, "height": 5, "expr": "chart"}]},
          "title": {"height": 1}, "pageHeader": {"height": 2}, "columnHeader": {"height": 3},
          "summary": {"height": 4}, "pageFooter": {"height": 5}}})J");
    // A member the writer left out would come back with its default and make the two layouts
    // differ; that is why the layout above sets so many members to unusual values.
    Layout again = Layout::fromJson(all.toJson(), "t");
    EXPECT_TRUE(again == all) << all.toJson().toStdString();
    // In an eight-digit colour the first two digits are the opacity: "#80eeeeee" is half
    // transparent. Item 3, counted from 0, is the box.
    EXPECT_EQ(again.detail.items[3].fill.alpha(), 0x80);
}

// Each member of the item table reads on the kinds the table gives it and
// is written back; on any other kind it is an unknown member.
TEST(ReportLayout, ItemMembersBelongToTheirKinds) {
    // Each entry holds only the inside of an item's braces, so the loop below can add one more
    // member after it.
    const struct {
        report::ItemKind kind;
        const char* json;  // the least item of the kind
    } kinds[] = {
        {report::ItemKind::Text, R"("type": "text", "width": 10, "height": 5, "text": "x")"},
        {report::ItemKind::Field, R"("type": "field", "width": 10, "height": 5, "expr": "a")"},
        {report::ItemKind::Line, R"("type": "line", "width": 10, "height": 0)"},
        {report::ItemKind::Box, R"("type": "box", "width": 10, "height": 5)"},
        {report::ItemKind::Picture, R"("type": "picture", "width": 10, "height": 5, "expr": "a")"},
        {report::ItemKind::Chart, R"("type": "chart", "width": 10, "height": 5, "expr": "a")"},
    };
    // Gives a value as JSON text, with its quotes where it needs them, so the same string can be
    // put into the file and searched for in the written output.
    auto sample = [](const report::ItemProperty& p) -> QString {
        switch (p.type) {
        case report::ItemProperty::Number: return "3";
        case report::ItemProperty::Flag: return "true";
        // A choice must be one of the words the table lists; free text would be refused whatever
        // the kind of item.
        case report::ItemProperty::Choice: return QString("\"%1\"").arg(p.choices.last().first);
        case report::ItemProperty::Color:
        case report::ItemProperty::Fill: return "\"#ff0000\"";
        // This must be the name defined under "fonts" in the test's JSON, because an item naming
        // an undefined font is refused.
        case report::ItemProperty::Font: return "\"f\"";
        default: return "\"b\"";
        }
    };
    // The fixed count makes this test fail when a member is added to or taken from the table, so
    // the change gets noticed here.
    ASSERT_EQ(report::itemProperties().size(), 22);
    for (const report::ItemProperty& p : report::itemProperties()) {
        // Adding one of these again would put the same key into the item twice.
        if (p.always) continue;  // x, y, width, height, text: in every least item
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(p.name) + " on " + k.json);
            // The three texts are filled in by a single arg call, so a percent sign inside one of
            // them is not taken for a place marker.
            const QString json = QString(R"({"fonts": {"f": {"size": 14}}, "bands": {"detail": {"height": 6, "items": [{%1, "%2": %3}]}}})")
                                     .arg(k.json, p.name, sample(p));
            // The least item is valid by itself, so the added member is what makes reading fail.
            if (!p.has(k.kind)) {
                EXPECT_THROW(Layout::fromJson(json.toUtf8(), "t"), ReportError);
                continue;
            }
            const Layout l = Layout::fromJson(json.toUtf8(), "t");
            // The search text has one blank after the colon, as Qt's indented JSON writes it, for
            // example "stretch": true.
            EXPECT_TRUE(l.toJson().contains(QString("\"%1\": %2").arg(p.name, sample(p)).toUtf8())) << l.toJson().toStdString();
        }
    }
}

// Each member of the page, font, font substitute, label, band, group,
// variable and relation tables reads from the file into its object, is
// written back as it was given, and reads back the same; the object's
// presence is set by the object being there.
TEST(ReportLayout, ObjectMembersReadAndWriteBack) {
    using report::PropertyType;
    // Runs one property table through the same steps. least is the smallest object the reader
    // accepts, place puts it into a file, and of returns a reference to the matching object of the
    // layout that was read, so that p.get can look at it.
    auto check = [](const auto& table, const char* object, const QJsonObject& least, auto place, auto of) {
        for (const auto& p : table) {
            SCOPED_TRACE(std::string(object) + "." + p.name);
            // Text members get "b". The variable check below relies on this: its file defines a
            // group "b", so the sample is also valid for the member that names a group.
            QJsonValue sample = "b";
            QVariant expected = QString("b");
            switch (p.type) {
            // The file gets a whole number, while the property is expected as a double.
            case PropertyType::Number: sample = 30; expected = 30.0; break;
            case PropertyType::Count: sample = 2; expected = 2; break;
            case PropertyType::Flag: sample = true; expected = true; break;
            // A switch is written as one of two words in the file but held as a bool; the second
            // word stands for true.
            case PropertyType::Switch: sample = p.choices[1].first; expected = true; break;
            case PropertyType::Choice: sample = p.choices.last().first; expected = QString(p.choices.last().first); break;
            // There is no value to write for presence: placing the object in the file is what
            // makes it true.
            case PropertyType::Present: expected = true; break;
            default: break;
            }
            QJsonObject o = least;
            const QString key = p.fileKey();
            const QString leaf = key.section('.', -1);
            // Nothing is added here; the least object alone is the sample.
            if (p.type == PropertyType::Present) {
            } else if (key.contains('.')) {
                // A key of the form a.b lies one object deeper. QJsonObject hands out a copy of
                // the inner object, so it has to be inserted again after the change, and members
                // it already had are kept.
                QJsonObject inner = o.value(key.section('.', 0, 0)).toObject();
                inner.insert(leaf, sample);
                o.insert(key.section('.', 0, 0), inner);
            } else {
                o.insert(key, sample);
            }
            // A detail band is always supplied, because a layout without any band is refused.
            QJsonObject file{{"bands", QJsonObject{{"detail", QJsonObject{{"height", 6}}}}}};
            place(file, o);
            const QByteArray json = QJsonDocument(file).toJson();
            Layout l;
            // A failed ASSERT returns from the lambda, so the rest of this table is skipped while
            // the checks of the other tables still run.
            ASSERT_NO_THROW(l = Layout::fromJson(json, "t")) << json.toStdString();
            EXPECT_EQ(p.get(of(l)), expected) << json.toStdString();
            const QByteArray written = l.toJson();
            if (p.type != PropertyType::Present) {
                // The sample is turned into JSON text by wrapping it in an array, since a
                // QJsonDocument holds only an array or an object, and then cutting off the
                // brackets: [30] becomes 30.
                const QByteArray text = QJsonDocument(QJsonArray{sample}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
                EXPECT_TRUE(written.contains(QString("\"%1\": %2").arg(leaf, QString(text)).toUtf8())) << written.toStdString();
            }
            EXPECT_TRUE(Layout::fromJson(written, "t") == l) << written.toStdString();
        }
    };
    // Width and height are allowed only for custom paper, and custom paper needs both, so all
    // three are in the least page.
    check(report::pageProperties(), "page", QJsonObject{{"paper", "custom"}, {"width", 200}, {"height", 280}},
          [](QJsonObject& f, const QJsonObject& o) { f["page"] = o; }, [](const Layout& l) -> auto& { return l.page; });
    check(report::fontProperties(), "font", QJsonObject{},
          [](QJsonObject& f, const QJsonObject& o) { f["font"] = o; }, [](const Layout& l) -> auto& { return l.font; });
    // Labels are refused without a width and a height.
    check(report::labelProperties(), "labels", QJsonObject{{"width", 60}, {"height", 20}},
          [](QJsonObject& f, const QJsonObject& o) { f["labels"] = o; }, [](const Layout& l) -> auto& { return l.labels; });
    // This replaces the bands supplied by check, so the sample member sits in the detail band
    // itself.
    check(report::bandProperties(), "band", QJsonObject{{"height", 6}},
          [](QJsonObject& f, const QJsonObject& o) { f["bands"] = QJsonObject{{"detail", o}}; },
          [](const Layout& l) -> auto& { return l.detail; });
    check(report::groupProperties(), "group", QJsonObject{{"name", "g"}, {"expr", "a"}},
          [](QJsonObject& f, const QJsonObject& o) { f["groups"] = QJsonArray{o}; },
          [](const Layout& l) -> auto& { return l.groups[0]; });
    // A substitute needs a print or a screen font. The file holds a single entry, so first() is
    // the one just placed.
    check(report::fontSubstituteProperties(), "fontSubstitute", QJsonObject{{"print", "p"}, {"screen", "s"}},
          [](QJsonObject& f, const QJsonObject& o) { f["fontSubstitutes"] = QJsonObject{{"華康中黑體", o}}; },
          [](const Layout& l) -> auto& { return l.fontSubstitutes.first(); });
    // Reset by a group that is there, so the group is written.
    check(report::variableProperties(), "variable", QJsonObject{{"name", "v"}, {"reset", "group"}, {"group", "b"}},
          [](QJsonObject& f, const QJsonObject& o) {
              // The variable is reset by group "b", so that group has to be in the same file or
              // reading would fail.
              f["variables"] = QJsonArray{o};
              f["groups"] = QJsonArray{QJsonObject{{"name", "b"}, {"expr", "a"}}};
          },
          [](const Layout& l) -> auto& { return l.variables[0]; });
    // Both keys are given from the start, as a relation lacking either of them is refused; the
    // loop then overwrites one member at a time.
    check(report::relationProperties(), "relation", QJsonObject{{"alias", "r"}, {"key", "k"}, {"targetKey", "t"}},
          [](QJsonObject& f, const QJsonObject& o) { f["relations"] = QJsonArray{o}; },
          [](const Layout& l) -> auto& { return l.relations[0]; });
}

// Every shipped layout reads; what it writes reads back as a layout that
// writes the same bytes and reads back the same again. (Written numbers keep
// 12 digits, so 59.800000000000004 in a file comes back as 59.8.)
TEST(ReportLayout, ShippedLayoutsWriteWhatTheyRead) {
    const QDir shipped(reportTestDir() + "/../../resources/rpt");
    // Sorting by name keeps the order of the files the same from run to run.
    const QStringList names = shipped.entryList({"*.json"}, QDir::Files, QDir::Name);
    // Guards against a wrong path or a mostly empty folder, where the loop would prove little or
    // nothing.
    ASSERT_GT(names.size(), 50);
    for (const QString& file : names) {
        SCOPED_TRACE(file.toStdString());
        Layout l;
        // A file that does not read ends the test here; the trace above names it.
        ASSERT_NO_THROW(l = Layout::load(shipped.filePath(file)));
        const QByteArray written = l.toJson();
        // The name is passed on because it is not taken from the JSON text but given by the
        // caller.
        const Layout again = Layout::fromJson(written, l.name);
        // The first reading is not compared with the second, since a long number may lose digits
        // when it is first written. From then on nothing may change, neither the bytes nor the
        // layout read from them.
        EXPECT_EQ(again.toJson(), written);
        EXPECT_TRUE(Layout::fromJson(again.toJson(), l.name) == again);
    }
}

}  // namespace
}  // namespace zq::test
