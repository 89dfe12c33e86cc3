/*
 * Keeps one process-wide pointer to the bridge in use and falls back to a built-in desktop bridge
 * that only logs.
 */
#include "platform/app/ShareBridge.h"

#include "platform/core/Log.h"

namespace korvalo {
namespace {

DesktopShareBridge& desktopBridge() {
    static DesktopShareBridge bridge;
    return bridge;
}

ShareBridge* current = nullptr;

}  // namespace

void DesktopShareBridge::shareText(const std::string& subject, const std::string& text) {
    logInfo("share: not available on this platform (subject \"" + subject + "\", " +
            std::to_string(text.size()) + " bytes of text)");
}

ShareBridge& shareBridge() { return current ? *current : desktopBridge(); }

// Only the pointer is stored, so the bridge must stay alive until another call replaces it.
void setShareBridge(ShareBridge* bridge) { current = bridge; }

}  // namespace korvalo
