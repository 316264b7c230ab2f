// English twins of the system's texts, kept in one place. Add a pair when a
// text gains an English twin; the Chinese is the key, exactly as written in
// the code (kind letter and %1 included).
#include "platform/text/catalogue.h"

namespace zq {

namespace {

constexpr TextPair kTexts[] = {
    // ---- the record tool bar ----
    {u"Y存檔完畢!是否繼續", u"YSave success! To continue"},
    {u"S存檔不成功!請檢查及重新輸入!(", u"SSave unsuccessful,please check and re-input!!("},
    {u"Y是否確定刪除?", u"YAre you sure you deleted?"},
    {u"S存檔不成功!請重存!", u"SSave unsuccessful re-deposit!"},
    // ---- the window factory ----
    {u"S此功能尚未提供 (%1)", u"SThis function is not available yet (%1)"},
    // ---- the quotation window ----
    {u"X日期未輸入", u"XDate not entered"},
    {u"W日期未輸入", u"WDate not entered"},
    {u"Y已有資料,是否刪除重新抓入", u"YData exists already, delete it and take the new?"},
};

}  // namespace

std::span<const TextPair> textCatalogue() { return kTexts; }

}  // namespace zq
