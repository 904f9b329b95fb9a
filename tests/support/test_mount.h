// Folders a fault test mounts for itself: a small tmpfs that fills up, and a read-only view of
// a folder (a bind mount). Tests run as root, which chmod does not stop; mounting needs root
// too, so where it cannot be done `failure()` says why and the test skips. Linux only.
#ifndef CORVATEL_TESTS_SUPPORT_TEST_MOUNT_H_
#define CORVATEL_TESTS_SUPPORT_TEST_MOUNT_H_

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace corvatel::testing {

class TestMount {
 public:
  // A tmpfs of `bytes` at `folder`, which is made.
  static TestMount SmallDisk(const std::filesystem::path& folder, size_t bytes) {
    TestMount mount(folder);
    std::filesystem::create_directories(folder);
    if (geteuid() != 0) return Failed(std::move(mount), "mounting a small disk needs root");
    std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
      return Failed(std::move(mount),
                    std::string("mount -t tmpfs failed: ") + std::strerror(errno));
    mount.mounted_ = true;
    return mount;
  }

  // `folder` (which exists) shown read-only over itself.
  static TestMount ReadOnly(const std::filesystem::path& folder) {
    TestMount mount(folder);
    if (geteuid() != 0) return Failed(std::move(mount), "a read-only bind mount needs root");
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return Failed(std::move(mount), std::string("mount --bind failed: ") + std::strerror(errno));
    mount.mounted_ = true;
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return Failed(std::move(mount),
                    std::string("remounting read-only failed: ") + std::strerror(errno));
    return mount;
  }

  TestMount(TestMount&& other) noexcept
      : folder_(other.folder_), mounted_(other.mounted_), failure_(other.failure_) {
    other.mounted_ = false;
  }
  ~TestMount() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }

  // Why the mount could not be made; "" when it stands.
  const std::string& failure() const { return failure_; }

 private:
  explicit TestMount(std::filesystem::path folder) : folder_(std::move(folder)) {}
  static TestMount Failed(TestMount mount, std::string why) {
    mount.failure_ = std::move(why);
    return mount;
  }

  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string failure_;
};

}  // namespace corvatel::testing

#endif  // CORVATEL_TESTS_SUPPORT_TEST_MOUNT_H_
