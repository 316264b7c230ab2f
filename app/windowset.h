#pragma once
// The windows of the program: every folder's windows registered with the
// window factory, as the program does at start. It reaches into the
// business folders, so only the program's main and its tests include it.
#include "framework/lookups.h"
#include "masterdata/register.h"
#include "printing/adjust.h"
#include "sales/register.h"
#include "shipping/register.h"
#include "shipments/register.h"
#include "purchasing/register.h"
#include "accounts/register.h"
#include "reports/register.h"
#include "relations/register.h"
#include "admin/register.h"
#include "touch/register.h"

namespace zq {

inline void registerProgramWindows() {
    fw::registerLookupWindows();
    printing::registerAdjustWindows();
    md::registerWindows();
    sales::registerWindows();
    shipping::registerWindows();
    shipments::registerWindows();
    purchasing::registerWindows();
    accounts::registerWindows();
    reports::registerWindows();
    relations::registerWindows();
    admin::registerWindows();
    touch::registerWindows();
}

}  // namespace zq
