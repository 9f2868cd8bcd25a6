/*
 * Turns the members, variables, accessors and handlers that a class lists in its Describe function
 * into type-erased closures, so that code holding just an Entity pointer and a name can load,
 * read, write or call them. Registry::Register builds a TypeInfo, lets T::Describe fill it through
 * a FieldTable, and then stores it. Closures for instance entries cast the Entity pointer to T
 * without a check, so a caller must pair an entry with an object of that type or one derived from
 * it. Converting between JSON, Value and the member is left to FieldCodec.
 */
#pragma once
// Template parts of Registry.h.

namespace eng {

template <class T>
template <class M>
FieldInfo& FieldTable<T>::Field(const char* name, M T::*member) {
    using Codec = FieldCodec<M>;
    static_assert(Codec::defined, "no FieldCodec for this field type");
    FieldInfo f;
    f.name = name;
    f.kind = Codec::Kind();
    f.load = [member](Entity* e, const Json& j, FieldBinder& b, const std::string& ptr) {
        Codec::Load(static_cast<T*>(e)->*member, j, b, ptr);
    };
    f.get = [member](Entity* e) { return Codec::Get(static_cast<T*>(e)->*member); };
    f.set = [member](Entity* e, const Value& v) { return Codec::Set(static_cast<T*>(e)->*member, v); };
    // The array closures are set only where the codec has the matching function for M. Otherwise
    // the std::function stays empty and calling it throws std::bad_function_call, so test it
    // first.
    if constexpr (requires(const M& m) { Codec::Length(m); }) {
        f.length = [member](Entity* e) { return Codec::Length(static_cast<T*>(e)->*member); };
    }
    if constexpr (requires(const M& m) { Codec::Element(m, 0); }) {
        f.element = [member](Entity* e, int i) { return Codec::Element(static_cast<T*>(e)->*member, i); };
    }
    if constexpr (requires(const M& m) { Codec::ElementValue(m, 0); }) {
        f.elementValue = [member](Entity* e, int i) { return Codec::ElementValue(static_cast<T*>(e)->*member, i); };
    }
    if constexpr (requires(M& m, const Value& v) { Codec::SetElement(m, 0, v); }) {
        f.setElement = [member](Entity* e, int i, const Value& v) {
            return Codec::SetElement(static_cast<T*>(e)->*member, i, v);
        };
    }
    if constexpr (requires(M& m) { m.Named(name); }) {
        // Captures the pointer, not a copy of the text, so `name` must outlive the registry entry,
        // as a string literal does.
        f.nameRef = [member, name](Entity* e) { (static_cast<T*>(e)->*member).Named(name); };
    }
    info_.fields.push_back(std::move(f));
    // Refers into a vector: chain on it at once, as in Field(...).MinLength(3), because the next
    // entry added may reallocate and leave it dangling.
    return info_.fields.back();
}

template <class T>
template <class M>
FieldInfo& FieldTable<T>::Static(const char* name, M* member) {
    using Codec = FieldCodec<M>;
    static_assert(Codec::defined, "no FieldCodec for this field type");
    FieldInfo f;
    f.name = name;
    f.kind = Codec::Kind();
    f.isStatic = true;
    // The entity argument is ignored, so null will do here and T need not derive from Entity.
    // `load` stays empty for class-wide fields.
    f.get = [member](Entity*) { return Codec::Get(*member); };
    f.set = [member](Entity*, const Value& v) { return Codec::Set(*member, v); };
    // There is one variable and no instance to wait for, so a reference gets its name during
    // registration instead of through nameRef.
    if constexpr (requires(M& m) { m.Named(name); }) member->Named(name);
    info_.fields.push_back(std::move(f));
    return info_.fields.back();
}

template <class T>
template <class G, class S>
FieldInfo& FieldTable<T>::Property(const char* name, G getter, S setter) {
    using X = std::decay_t<decltype(getter(std::declval<T&>()))>;
    using Codec = FieldCodec<X>;
    FieldInfo f;
    f.name = name;
    f.kind = Codec::Kind();
    f.load = [setter](Entity* e, const Json& j, FieldBinder& b, const std::string& ptr) {
        // A property has no member to write into, so the codec fills a temporary and the setter
        // receives the finished value.
        X x{};
        Codec::Load(x, j, b, ptr);
        setter(*static_cast<T*>(e), x);
    };
    f.get = [getter](Entity* e) { return Codec::Get(getter(*static_cast<T*>(e))); };
    f.set = [setter](Entity* e, const Value& v) {
        X x{};
        // A value the codec refuses never reaches the setter, so the property keeps its state and
        // the caller sees false.
        if (!Codec::Set(x, v)) return false;
        setter(*static_cast<T*>(e), x);
        return true;
    };
    info_.fields.push_back(std::move(f));
    return info_.fields.back();
}

template <class T>
MethodInfo& FieldTable<T>::Method(const char* name, void (T::*fn)()) {
    info_.methods.push_back({name, ArgKind::None, false, [fn](Entity* e, const Value&) { (static_cast<T*>(e)->*fn)(); }});
    return info_.methods.back();
}
template <class T>
MethodInfo& FieldTable<T>::Method(const char* name, void (T::*fn)(bool)) {
    info_.methods.push_back({name, ArgKind::Bool, false, [fn](Entity* e, const Value& v) {
                                 // The result of FromValue is not looked at; the initial value
                                 // gives the handler a defined argument if nothing is written. The
                                 // other overloads do the same with 0 or an empty string.
                                 bool x = false;
                                 FromValue(v, x);
                                 (static_cast<T*>(e)->*fn)(x);
                             }});
    return info_.methods.back();
}
template <class T>
MethodInfo& FieldTable<T>::Method(const char* name, void (T::*fn)(int)) {
    info_.methods.push_back({name, ArgKind::Int, false, [fn](Entity* e, const Value& v) {
                                 int x = 0;
                                 FromValue(v, x);
                                 (static_cast<T*>(e)->*fn)(x);
                             }});
    return info_.methods.back();
}
template <class T>
MethodInfo& FieldTable<T>::Method(const char* name, void (T::*fn)(float)) {
    info_.methods.push_back({name, ArgKind::Float, false, [fn](Entity* e, const Value& v) {
                                 float x = 0;
                                 FromValue(v, x);
                                 (static_cast<T*>(e)->*fn)(x);
                             }});
    return info_.methods.back();
}
template <class T>
MethodInfo& FieldTable<T>::Method(const char* name, void (T::*fn)(const std::string&)) {
    info_.methods.push_back({name, ArgKind::String, false, [fn](Entity* e, const Value& v) {
                                 std::string x;
                                 FromValue(v, x);
                                 (static_cast<T*>(e)->*fn)(x);
                             }});
    return info_.methods.back();
}
template <class T>
MethodInfo& FieldTable<T>::StaticMethod(const char* name, void (*fn)()) {
    info_.methods.push_back({name, ArgKind::None, true, [fn](Entity*, const Value&) { fn(); }});
    return info_.methods.back();
}

template <class T>
TypeInfo& Registry::Register(const char* name, const char* baseName, bool creatable) {
    // A name registers once: a repeated call returns the first entry, without running Describe
    // again and whatever T is.
    if (auto* existing = Find(name)) return const_cast<TypeInfo&>(*existing);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    // Looked up right now, so the base has to be registered before the types below it.
    if (baseName) info->base = Find(baseName);
    // Checked at compile time because `new T()` or its conversion to Component would not build for
    // other types; for them `create` stays empty.
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        if (creatable) info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    FieldTable<T> table(*info);
    T::Describe(table);
    // The vector owns the TypeInfo through a pointer, so its address, which derived types keep in
    // `base`, stays the same when the vector grows.
    Types().push_back(std::move(info));
    return *Types().back();
}

}  // namespace eng
