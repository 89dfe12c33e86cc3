#pragma once
// Sharing text with another app. Android sends a "text/plain" intent; the desktop has no such mechanism, and
// its bridge only says so in the log.
#include <string>

namespace korvalo {

class ShareBridge {
  public:
    virtual ~ShareBridge() = default;
    virtual void shareText(const std::string& subject, const std::string& text) = 0;
};

class DesktopShareBridge : public ShareBridge {
  public:
    // Logs one info line naming the subject; shares nothing.
    void shareText(const std::string& subject, const std::string& text) override;
};

// The bridge of the running platform: the desktop one unless another was set.
ShareBridge& shareBridge();
// Replaces the bridge (a platform port or a test); nullptr restores the desktop one. The caller keeps
// ownership.
void setShareBridge(ShareBridge* bridge);

}  // namespace korvalo
