/*
 * Gives the drive code the host's volumes: each method only converts the QString root to
 * std::string and forwards to the matching platform function. HostVolumes hands every caller the
 * same function-local instance, created on its first call.
 */
#include "system/VolumeServices.h"

namespace kes {
namespace {

class HostVolumeServices final : public VolumeServices {
public:
    QString CurrentDriveRoot() override {
        return QString::fromStdString(platform::CurrentDriveRoot());
    }
    int DriveType(const QString& root) override {
        return platform::GetDriveType(root.toStdString());
    }
    std::optional<platform::SpaceFigures> DiskFreeSpace(const QString& root) override {
        return platform::GetDiskFreeSpace(root.toStdString());
    }
    std::optional<platform::VolumeFacts> VolumeInformation(const QString& root) override {
        return platform::GetVolumeInformation(root.toStdString());
    }
    bool SetVolumeLabel(const QString& root, const QString* label) override {
        // A null label is passed on as null. Otherwise the text lives in a local string whose
        // address is valid only for this call.
        if (!label) return platform::SetVolumeLabel(root.toStdString(), nullptr);
        const std::string text = label->toStdString();
        return platform::SetVolumeLabel(root.toStdString(), &text);
    }
};

} // namespace

VolumeServices& HostVolumes() {
    static HostVolumeServices host;
    return host;
}

} // namespace kes
