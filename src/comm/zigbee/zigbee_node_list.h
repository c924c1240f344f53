// What the Zigbee node chooser holds and decides, without its widgets: the
// nodes in range with their names, serial numbers and signal strength, the
// ageing of silent nodes, the selection rules (manual serial number, a known
// device, or any known serial number) and the dialog's result.  The dialog
// shows this model; tests drive it directly.  Not thread-safe: its owner
// serialises the calls (the dialog runs them on the main thread).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/user_interaction.h"

namespace tavrilon {

// The three radio buttons: rbManSelect, rbComboSelect, rbAutoSelect.
enum class TZigbeeSelectRule { srManual, srCombo, srAuto };

struct TZigbeeNodeRow {
  std::string caption;       // "Device Name"
  std::string serialNumber;  // "Serial Number"
  int signal = 0;            // "Signal Strength": the bar's position (may lie below the bar's range)
  std::string dBm;           // "dBm"
  std::string eui;           // the node's 64-bit address, 16 hex characters (hidden)
  std::chrono::steady_clock::time_point lastSeen;  // hidden
};

class TZigbeeNodeList {
 public:
  using Clock = std::chrono::steady_clock;
  using TNow = std::function<Clock::time_point()>;
  // A node silent for longer than this leaves the list at the next timer tick.
  static constexpr std::chrono::seconds kNodeLifetime{12};

  explicit TZigbeeNodeList(TNow now = {});

  // The auto-select choice kept for the whole run (off at start).
  static bool GlobalAutoSelect();
  static void SetGlobalAutoSelect(bool on);

  // The text a node's description is shown as: "Unknown device" for none; a
  // decimal serial number becomes the known device's name, else "Unit#" and
  // the number; anything else is shown as it is.
  static std::string DisplayName(const std::string& desc);
  // The bar position of a signal strength in dBm: min(round(r * 1.2) + 100, 100);
  // nothing when the text is no integer.
  static std::optional<int> SignalPosition(const std::string& rssi);

  // Dialog life: creation takes the auto-select choice and narrows the known
  // devices to the Zigbee ones (their filter is saved); showing unchecks
  // auto-select and checks the automatic rule; RestoreFilter gives the known
  // devices their old filter back.
  void FormCreate();
  void FormShow();
  void RestoreFilter();

  // A node seen by the modem; true when it was new to the list.
  bool PresentDevice(const std::string& desc, const std::string& eui, const std::string& rssi);
  // The timer tick: drops the nodes silent for longer than kNodeLifetime.
  void ExpireNodes();
  // True when a node with this description must not be picked automatically.
  bool AutoSelectFilter(const std::string& desc) const;
  // While auto-select is on: picks the first row that passes the rule and closes with OK.
  void ApplyAutoSelect();

  // Controls.
  TZigbeeSelectRule Rule() const { return rule_; }
  void ClickRule(TZigbeeSelectRule rule);
  bool AutoSelectChecked() const { return autoSelectChecked_; }
  bool AutoSelectEnabled() const { return autoSelectEnabled_; }
  // Sets the check box; a change runs its click handler.
  void SetAutoSelectChecked(bool checked);
  const std::string& ManualText() const { return manualText_; }
  void SetManualText(const std::string& text);
  std::optional<int64_t> ComboSerial() const { return comboSerial_; }
  void SetComboSerial(std::optional<int64_t> serial) { comboSerial_ = serial; }
  // The lookup box's list: name and serial number of each known Zigbee device.
  std::vector<std::pair<std::string, int64_t>> ComboItems() const;

  // Rows, selection and result.
  const std::vector<TZigbeeNodeRow>& Rows() const { return rows_; }
  int SelectedRow() const { return selected_; }
  // The user selects a row (-1: none).
  void SelectRow(int index);
  // "&Select" is enabled: exactly one row is selected.
  bool CanSelect() const { return selected_ >= 0 && selected_ < static_cast<int>(rows_.size()); }
  // "&Select" or a double click: closes with OK when a row is selected.
  void Accept();
  void Close(int modalResult);
  bool Done() const { return modalResult_ != mrNone; }
  int ModalResult() const { return modalResult_; }
  // The address of the row chosen with OK; empty otherwise.
  const std::string& Result() const { return result_; }

  // Called after every change the model makes by itself (rows, selection, result).
  void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

 private:
  int FindRow(const std::string& eui) const;
  void SelectAutomatically(int index);
  void Changed();

  TNow now_;
  std::vector<TZigbeeNodeRow> rows_;
  int selected_ = -1;
  int modalResult_ = mrNone;
  std::string result_;
  TZigbeeSelectRule rule_ = TZigbeeSelectRule::srAuto;
  bool autoSelectChecked_ = false;
  bool autoSelectEnabled_ = true;
  std::string manualText_;
  std::optional<int64_t> comboSerial_;
  bool filterSaved_ = false;
  std::string savedFilter_;
  std::function<void()> onChange_;
};

}  // namespace tavrilon
