#pragma once
// What the About page's five link buttons open: the game's store page, the studio's social page, a share of
// the game, a support e-mail carrying the device's details, and the maker's page of apps in the store. The
// addresses live here and nowhere else (the store page, which the shared text also carries, is the string
// table's pinballLink).

#include <string>
#include <string_view>

#include "platform/app/DeviceInfo.h"

namespace korvalo::about {

inline constexpr std::string_view kSocialPage = "https://www.facebook.com/korvalostudio";
inline constexpr std::string_view kDeveloperPage = "https://play.google.com/store/apps/dev?id=korvalostudio";
inline constexpr std::string_view kSupportEmail = "support@korvalostudio.com";
// The share's subject, the same in every language.
inline constexpr std::string_view kShareSubject = "Korvalo 2";

// The block of device details that ends the support e-mail, unescaped: four line breaks, a heading, one
// "label: value" line per detail, four line breaks.
std::string systemInfoBody(const DeviceInfo& device);
// "mailto:" address "?subject=" the subject escaped by MyEscapeURL, "&body=" the details escaped as one URI
// value. Every reserved character of the details is escaped too, so that a host name holding "&" or "?"
// cannot end the body and add a header of its own.
std::string mailLink(const std::string& subject, const DeviceInfo& device);

// Carries out the About page button `button`: "rate", "fb", "share", "email" or "mc"; any other id does
// nothing. Links go to the platform's URL opener, the share to the share bridge (which shares only on
// Android). The string table must have been filled. False when a link could not be opened.
bool openAboutLink(const std::string& button);

}  // namespace korvalo::about
