/*
 * Turns the id of an About button into a link for the URL opener or into a share. For the e-mail,
 * systemInfoBody lays the device's details out as plain text and mailLink escapes them into the
 * address. The result of openAboutLink tells the menu whether to close the page or keep it open
 * with a message.
 */
#include "menus/AboutButtons.h"

#include "localisation/LS.h"
#include "menus/MyEscapeURL.h"
#include "platform/app/Application.h"
#include "platform/app/ShareBridge.h"
#include "platform/app/UrlEscape.h"

namespace korvalo::about {
namespace {

// std::to_string would print a flag as 1 or 0.
const char* trueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

std::string systemInfoBody(const DeviceInfo& d) {
    return "\n\n\n\n__SYSTEM INFO___\ndeviceModel: " + d.deviceModel +          //
           "\ndeviceName: " + d.deviceName +                                    //
           "\ndeviceType: " + d.deviceType +                                    //
           "\ngraphicsDeviceName: " + d.graphicsDeviceName +                    //
           "\ngraphicsDeviceVendor: " + d.graphicsDeviceVendor +                //
           "\ngraphicsMemorySize: " + std::to_string(d.graphicsMemorySize) +    //
           "\ngraphicsMultiThreaded: " + trueFalse(d.graphicsMultiThreaded) +   //
           "\ngraphicsShaderLevel: " + std::to_string(d.graphicsShaderLevel) +  //
           "\noperatingSystem: " + d.operatingSystem +                          //
           "\nprocessorCount: " + std::to_string(d.processorCount) +            //
           "\nprocessorFrequency: " + std::to_string(d.processorFrequency) +    //
           "\nprocessorType: " + d.processorType +                              //
           "\nsystemMemorySize: " + std::to_string(d.systemMemorySize) + "\n\n\n\n";
}

std::string mailLink(const std::string& subject, const DeviceInfo& device) {
    // Each value is escaped before joining; escaping the finished link would also change the "?"
    // and "&" that separate its fields.
    return "mailto:" + std::string(kSupportEmail) + "?subject=" + MyEscapeURL(subject) +
           "&body=" + escapeUriString(systemInfoBody(device));
}

bool openAboutLink(const std::string& button) {
    if (button == "rate") return app().openUrl(LS::pinballLink);
    if (button == "fb") return app().openUrl(std::string(kSocialPage));
    if (button == "email") return app().openUrl(mailLink(LS::emailSubjectText, readDeviceInfo()));
    if (button == "mc") return app().openUrl(std::string(kDeveloperPage));
    // The share reports no result here, so it falls through to true, as an unknown id does, and
    // the menu closes the page.
    if (button == "share") shareBridge().shareText(std::string(kShareSubject), LS::shareText + LS::pinballLink);
    return true;
}

}  // namespace korvalo::about
