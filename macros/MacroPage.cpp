// MacroPage.cpp — the macro page.
#include "macros/MacroPage.h"

#include "app/PageHost.h"

using namespace VornUI;

MacroPage::MacroPage(PageHost& host) : host_(host) {}

std::unique_ptr<Page> MakeMacroPage(PageHost& host) {
    return std::make_unique<MacroPage>(host);
}

void MacroPage::Build(MPanel& panel) {
    panel_ = &panel;
}

void MacroPage::Layout(const CRect&) {}

void MacroPage::OnNotify(UINT, UINT, UINT, LPARAM) {}
