// LightPage.cpp — the light page.
#include "lighting/LightPage.h"

#include "app/PageHost.h"

using namespace VornUI;

LightPage::LightPage(PageHost& host) : host_(host) {}

std::unique_ptr<Page> MakeLightPage(PageHost& host) {
    return std::make_unique<LightPage>(host);
}

void LightPage::Build(MPanel& panel) {
    panel_ = &panel;
}

void LightPage::Layout(const CRect&) {}

void LightPage::OnNotify(UINT, UINT, UINT, LPARAM) {}
