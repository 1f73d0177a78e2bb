#pragma once
// The volume operations that cDriveInfo needs. The program uses the host's;
// tests hand in volumes with given figures so that the text shaping can be
// checked without the platform.
#include "platform/Volumes.h"

#include <QString>
#include <optional>

namespace kes {

class VolumeServices {
public:
    virtual ~VolumeServices() = default;
    // The root of the drive that holds the current directory.
    virtual QString CurrentDriveRoot() = 0;
    virtual int DriveType(const QString& root) = 0;
    virtual std::optional<platform::SpaceFigures> DiskFreeSpace(const QString& root) = 0;
    // label and fileSystem come back as raw buffers: they may hold a NUL.
    virtual std::optional<platform::VolumeFacts> VolumeInformation(const QString& root) = 0;
    // A null label removes the label. True when the label was changed.
    virtual bool SetVolumeLabel(const QString& root, const QString* label) = 0;
};

// The volumes of this computer.
VolumeServices& HostVolumes();

} // namespace kes
