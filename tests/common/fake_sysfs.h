// A fake sysfs tree of serial ports for the port-list tests: USB adapters with
// their vendor and product ids, and built-in UARTs, linked as the kernel does
// under class/tty.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace tavrilon::test {

class TFakeSysfs {
 public:
  explicit TFakeSysfs(std::string root) : root_(std::move(root)) {}
  const std::string& Root() const { return root_; }

  static void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // A tty below the device folder `parent`, listed under class/tty.
  void Tty(const std::filesystem::path& parent, const std::string& name) const {
    namespace fs = std::filesystem;
    fs::path dir = parent / "tty" / name;
    fs::create_directories(dir);
    fs::create_directory_symlink("../..", dir / "device");
    fs::path cls = fs::path(root_) / "class/tty";
    fs::create_directories(cls);
    fs::create_directory_symlink(fs::relative(dir, cls), cls / name);
  }
  void UsbPort(const std::string& bus, const std::string& vid, const std::string& pid, const std::string& tty,
               const std::string& product) const {
    std::filesystem::path usb = std::filesystem::path(root_) / "devices/pci0000:00/usb1" / bus;
    Write(usb / "idVendor", vid + "\n");
    Write(usb / "idProduct", pid + "\n");
    Write(usb / "product", product + "\n");
    Tty(usb / (bus + ":1.0"), tty);
  }
  // A built-in UART of the given tty type ("4" for a present 8250 port).
  void Uart(const std::string& tty, const std::string& type) const {
    Tty(std::filesystem::path(root_) / "devices/platform/serial8250", tty);
    SetType(tty, type);
  }
  // The tty's type; 0 marks a port known to the machine but not plugged in.
  void SetType(const std::string& tty, const std::string& type) const {
    Write(std::filesystem::path(root_) / "class/tty" / tty / "type", type + "\n");
  }

 private:
  std::string root_;
};

}  // namespace tavrilon::test
