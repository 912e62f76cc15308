/*
 * Stacks two images in one group and swaps which one shows as a touch enters and leaves, so the
 * pressed image's visible flag is the button's whole pressed state.
 */
#include "engine/input/ImageButton.h"

#include "engine/input/Tappable.h"

namespace engine {

ImageButton::ImageButton(const DisplayFactory& factory, const std::string& normalFile, const std::string& pressedFile,
                         double width, double height)
    : normal_(factory.newImage(this, normalFile, width, height)),
      pressed_(factory.newImage(this, pressedFile, width, height)) {
  pressed_->visible = false;
}

void ImageButton::setOnRelease(std::function<void()> onRelease) {
  // Held weakly, so the callback neither keeps the images alive nor touches one that is gone.
  std::weak_ptr<Image> normal = normal_;
  std::weak_ptr<Image> pressed = pressed_;
  makeTappable(*this, {std::move(onRelease), [normal, pressed](bool on) {
                         if (auto n = normal.lock()) n->visible = !on;
                         if (auto p = pressed.lock()) p->visible = on;
                       }});
}

std::shared_ptr<ImageButton> newImageButton(const DisplayFactory& factory, Group* parent, const std::string& normalFile,
                                            const std::string& pressedFile, double width, double height,
                                            std::function<void()> onRelease) {
  auto button = std::make_shared<ImageButton>(factory, normalFile, pressedFile, width, height);
  // Not done in the constructor: weak_from_this is empty until a shared_ptr owns the button, and
  // the handler would then refuse every touch.
  button->setOnRelease(std::move(onRelease));
  if (parent) parent->insert(button);
  return button;
}

}  // namespace engine
