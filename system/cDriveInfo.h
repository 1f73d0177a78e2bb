#pragma once
// One drive of the computer: its root, label, serial number, file system,
// feature flags, type and space figures. Everything but the four volume
// queries is text shaping on the stored fields.
#include "system/VolumeServices.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace kes {

class cDriveInfo {
public:
    // Starts on the drive that holds the current directory and reads it.
    cDriveInfo();
    explicit cDriveInfo(VolumeServices& volumes);

    // The normalised drive root, always ending in the separator.
    QString Drive() const { return root_; }
    // "c: [SYSTEM]", "c:" and "c:\windows" give "C:" + separator; any other
    // text (a mount point, a network path) only gets the separator appended.
    // Then the drive is read again.
    void SetDrive(const QString& NewDrive);

    QString Label() const { return label_; }
    // An empty text removes the label. A failure changes nothing and is not reported.
    void SetLabel(const QString& NewLabel);

    // Re-read the space figures before answering.
    std::uint64_t AvailableSpace();
    std::uint64_t FreeSpace();
    // The figure of the last space query; does not query.
    std::uint64_t TotalSpace() const { return total_; }

    // Asked of the platform on every read.
    int DriveType() const;
    QString DriveTypeEx() const;

    QString FileSystem() const { return fileSystem_; }
    // True when every bit of Flag is set in the flag word.
    bool FileSystemFlag(std::uint32_t Flag) const { return (flags_ & Flag) == Flag; }
    std::uint32_t FileSystemFlags() const { return flags_; }
    std::int32_t MaxFilenameLength() const { return maxFilenameLength_; }
    bool Present() const { return present_; }

    // The serial as signed decimal text ("-1" for all bits set).
    QString SerialNumber() const;
    // The serial as "XXXX-XXXX" (high 16 bits first); empty for 0.
    QString SerialNumberEx() const;

    // The size text with its unit and, with LongDisplay, " (n bytes)" from
    // 1,024 up.
    QString FormatSize(std::uint64_t Size, bool LongDisplay) const;
    // The same for a size given as text; nothing when the text is not a
    // number.
    std::optional<QString> FormatSize(const QString& Size, bool LongDisplay) const;

    // Space query, and the volume query when the drive answered.
    void Refresh();

private:
    void QuerySpace();
    void QueryVolume();

    VolumeServices* volumes_;
    QString root_;
    bool present_ = false;
    std::uint64_t available_ = 0;
    std::uint64_t free_ = 0;
    std::uint64_t total_ = 0;
    QString label_;
    std::int32_t serial_ = 0;
    std::int32_t maxFilenameLength_ = 0;
    std::uint32_t flags_ = 0;
    QString fileSystem_;
};

} // namespace kes
