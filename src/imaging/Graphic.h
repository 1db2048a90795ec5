#pragma once

#include <functional>
#include <string>

class TStream;

// An abstract picture that can be loaded from a file or a stream and tells of its changes.
class TGraphic {
 public:
  using TNotifyEvent = std::function<void(TGraphic& sender)>;

  TGraphic() = default;
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;
  virtual ~TGraphic() = default;

  // Opens the file, loads it through LoadFromStream and closes it again, whether loading
  // succeeded or raised. Raises EFOpenError "Cannot open file %s" with the path as passed.
  void LoadFromFile(const std::string& path);
  virtual void LoadFromStream(TStream& stream) = 0;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;

  // Called after the picture changed.
  TNotifyEvent OnChange;

 protected:
  void Changed();
};
