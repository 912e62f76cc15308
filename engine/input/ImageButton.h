#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/display/DisplayFactory.h"

namespace engine {

// A button made of two images of one content size: the normal one, and the
// pressed one shown while a touch rests on the button. The release callback
// fires only when the touch ends on the button.
class ImageButton : public Group {
 public:
  ImageButton(const DisplayFactory& factory, const std::string& normalFile, const std::string& pressedFile,
              double width, double height);

  // Call after the button is owned by a shared_ptr (newImageButton does).
  void setOnRelease(std::function<void()> onRelease);
  bool isPressed() const { return pressed_->visible; }
  const Image& normalImage() const { return *normal_; }
  const Image& pressedImage() const { return *pressed_; }

 private:
  std::shared_ptr<Image> normal_;
  std::shared_ptr<Image> pressed_;
};

std::shared_ptr<ImageButton> newImageButton(const DisplayFactory& factory, Group* parent, const std::string& normalFile,
                                            const std::string& pressedFile, double width, double height,
                                            std::function<void()> onRelease);

}  // namespace engine
