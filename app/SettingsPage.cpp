// SettingsPage.cpp — the settings page.
#include "app/SettingsPage.h"

#include "app/PageHost.h"

using namespace VornUI;

SettingsPage::SettingsPage(PageHost& host) : host_(host) {}

std::unique_ptr<Page> MakeSettingsPage(PageHost& host) {
    return std::make_unique<SettingsPage>(host);
}

void SettingsPage::Build(MPanel& panel) {
    panel_ = &panel;
}

void SettingsPage::Layout(const CRect&) {}

void SettingsPage::OnNotify(UINT, UINT, UINT, LPARAM) {}
