#pragma once

#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

// A user action that fails raises an AppError. Qt's widget frames do not unwind cleanly
// when an exception passes through them, so every action is caught where it starts (the
// connect or the event handler that runs it) and its error shown in a box titled
// "Kelvana". The program goes on and the action's data stays as the action left it.

// Runs action; an error it raises is shown and reported as false.
bool runAction(const std::function<void()>& action);

// The error box; goes through the Seam like every dialog.
void showActionError(const QString& message);

// A slot for connect() that runs slot with runAction. Takes the signal's arguments the
// slot accepts, as a plain slot would.
template <typename Slot> auto guarded(Slot slot)
{
    return [slot = std::move(slot)](
               auto&&... args) -> std::enable_if_t<std::is_invocable_v<const Slot&, decltype(args)...>> {
        runAction([&] { slot(std::forward<decltype(args)>(args)...); });
    };
}

// The same for a member function of object.
template <typename Object, typename Method> auto guarded(Object* object, Method method)
{
    return guarded([object, method](auto&&... args)
                       -> std::enable_if_t<std::is_invocable_v<Method, Object*, decltype(args)...>> {
        std::invoke(method, object, std::forward<decltype(args)>(args)...);
    });
}
