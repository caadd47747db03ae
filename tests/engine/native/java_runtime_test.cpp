/*
 * A simulated Java runtime answers static calls, object calls, field reads and constructors from
 * classes that a test defines, and logs each call with its arguments, signature and requested
 * result. JavaClass and JavaObject are the handles the engine's code would use; the runtime counts
 * the open ones, so the tests can prove that they are released, even when a call throws. Errors
 * raised on the Java side arrive as JavaException with a Java class name, while a missing runtime
 * or an empty handle gives a plain NativeError. The runtime lives no longer than the engine, and
 * handles that remain after it must refuse calls.
 */
#include "engine/native/java_runtime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/engine_fixture.h"

using namespace engine::native;
using pelorim::test::EngineTest;

namespace {

constexpr const char* kPlugin = "com.example.Plugin";
constexpr const char* kPlayer = "com.example.Player";
constexpr const char* kActivity = "com.example.Activity";

class AndroidEngineTest : public EngineTest {
  protected:
    // The platform has to be in the configuration before the engine is constructed, because that
    // is when the Java runtime gets attached. This replaces the base SetUp instead of extending
    // it, so the engine is built once, as Android.
    void SetUp() override {
        config_ = pelorim::test::TestEngineConfig(dir_.path());
        config_.platform = "Android";
        engine_ = std::make_unique<engine::Engine>(config_);
    }
    JavaRuntime& java() { return JavaRuntime::Get(); }
};

TEST_F(EngineTest, NoJavaRuntimeOffAndroidUntilATestAttachesOne) {
    auto& java = JavaRuntime::Get();
    // Defining a class works while detached, so the failure below comes from the missing runtime
    // and not from an unknown class.
    java.DefineClass(kPlugin).StaticAnswer("ping", true);
    EXPECT_FALSE(java.attached());
    try {
        JavaClass plugin(kPlugin);
        FAIL() << "made a class handle without a runtime";
    } catch (const JavaException&) {
        // This handler stands before the one for NativeError so that a JavaException cannot pass
        // as the expected error.
        FAIL() << "no runtime is not a Java exception";
    } catch (const NativeError& e) {
        EXPECT_NE(std::string(e.what()).find("no Java runtime"), std::string::npos);
    }
    EXPECT_THROW(JavaObject::New("java.util.HashMap"), NativeError);
    // Attaching takes effect at once and keeps the class defined earlier, so the same lookup now
    // succeeds.
    java.SetAttached(true);
    JavaClass plugin(kPlugin);
    EXPECT_TRUE(plugin.CallStatic<bool>("ping"));
}

TEST_F(AndroidEngineTest, StaticCallsReturnTheInstalledAnswersAndAreRecorded) {
    java()
        .DefineClass(kPlugin)
        .StaticAnswer("init", nullptr)
        .StaticAnswer("hasVideo", true)
        .StaticAnswer("count", 7)
        .StaticAnswer("region", "DE")
        .StaticAnswer("puid", nullptr)
        .StaticMethod("echo", [](JavaInvocation& in) { return in.Arg(0); });
    {
        // The inner block ends the handle's life before the count is checked again: one open
        // handle here, none after the block.
        JavaClass plugin(kPlugin);
        EXPECT_EQ(java().liveHandles(), 1);
        plugin.CallStatic("init", nullptr);
        EXPECT_TRUE(plugin.CallStatic<bool>("hasVideo", "wheel"));
        EXPECT_EQ(plugin.CallStatic<int32_t>("count"), 7);
        EXPECT_EQ(plugin.CallStatic<std::string>("region"), "DE");
        EXPECT_EQ(plugin.CallStatic<std::optional<std::string>>("puid"), std::nullopt);
        // The same null answer reads as nullopt through an optional and as an empty text through a
        // plain string, so only the optional tells null from empty.
        EXPECT_EQ(plugin.CallStatic<std::string>("puid"), "");
        EXPECT_EQ(plugin.CallStatic<std::string>("echo", std::string_view("x")), "x");
    }
    EXPECT_EQ(java().liveHandles(), 0);

    const auto calls = java().calls();
    // Seven calls: init, hasVideo, count, region, puid twice and echo. Index 2 below is therefore
    // count, which took no arguments.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].className, kPlugin);
    EXPECT_EQ(calls[0].method, "init");
    EXPECT_TRUE(calls[0].isStatic);
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_TRUE(calls[0].args[0].IsNull()) << "a null text must stay null";
    EXPECT_EQ(calls[1].args, (std::vector<NativeValue>{"wheel"}));
    EXPECT_TRUE(calls[2].args.empty());
    EXPECT_EQ(java().CallsTo("hasVideo").size(), 1u);
}

TEST_F(AndroidEngineTest, ArgumentsKeepTheirJavaKinds) {
    java().DefineClass(kPlugin).StaticAnswer("take", nullptr);
    JavaClass plugin(kPlugin);
    // A typed null pointer, unlike the nullptr literal, takes the path for C strings and still has
    // to arrive as Null.
    const char* nullText = nullptr;
    // Each C++ type picks its own Java kind: 3 is Int but int64_t 4 is Long, and 1.5f is Float but
    // 2.5 is Double. Java tells overloads apart by these kinds, so none may be widened on the way.
    plugin.CallStatic("take", "t", nullText, std::optional<std::string>(), 3, int64_t{4}, 1.5f, 2.5,
                      false);
    const auto call = java().CallsTo("take").at(0);
    const std::vector<ValueKind> kinds{ValueKind::Text,   ValueKind::Null, ValueKind::Null,
                                       ValueKind::Int,    ValueKind::Long, ValueKind::Float,
                                       ValueKind::Double, ValueKind::Bool};
    // An assertion, because the loop below indexes the arguments by the number of expected kinds.
    ASSERT_EQ(call.args.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(call.args[i].kind(), kinds[i])
            << "argument " << i << ": " << call.args[i].ToString();
}

TEST_F(AndroidEngineTest, MissingClassMethodFieldAndJavaExceptionsRaiseJavaExceptions) {
    java()
        .DefineClass(kPlugin)
        .StaticThrows("crash", "java.lang.IllegalStateException", "not ready")
        .StaticAnswer("text", "a");
    // The error is named as a Java class, since callers tell the causes apart by that name and not
    // by a C++ type.
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* javaClass;
    };
    // Each entry opens its handle inside the lambda, so the exception unwinds through a live
    // handle. Asking for a bool from a method that answers "a" counts as a missing method, because
    // the result type is part of what Java looks up.
    const std::vector<Case> cases{
        {"missing class", [] { JavaClass c("com.example.Missing"); },
         "java.lang.ClassNotFoundException"},
        {"missing static method", [] { JavaClass(kPlugin).CallStatic("nothing"); },
         "java.lang.NoSuchMethodError"},
        {"missing field", [] { JavaClass(kPlugin).GetStatic<JavaObject>("Instance"); },
         "java.lang.NoSuchFieldError"},
        {"thrown by the method", [] { JavaClass(kPlugin).CallStatic("crash"); },
         "java.lang.IllegalStateException"},
        {"result of another kind", [] { JavaClass(kPlugin).CallStatic<bool>("text"); },
         "java.lang.NoSuchMethodError"},
        {"constructor with arguments it lacks", [] { JavaObject::New(kPlugin, 1); },
         "java.lang.NoSuchMethodError"},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.javaClass(), c.javaClass) << c.what;
            // A search with rfind from position 0 matches only at the start, so the message must
            // begin with the Java class name.
            EXPECT_EQ(std::string(e.what()).rfind(c.javaClass, 0), 0u) << c.what;
        }
        // Checked after each case, so a leaked handle is reported with the case that leaked it.
        EXPECT_EQ(java().liveHandles(), 0) << c.what << ": handle left open";
    }
    const auto missing = java().CallsTo("nothing");
    ASSERT_EQ(missing.size(), 1u);
    // A failed lookup is still logged, with reached false; crash was found and then threw, so its
    // reached is true.
    EXPECT_FALSE(missing[0].reached);
    EXPECT_TRUE(java().CallsTo("crash").at(0).reached);
}

TEST_F(AndroidEngineTest, ObjectsFromStaticFieldsAnswerTheirClassMethods) {
    auto& runtime = java();
    runtime.DefineClass(kActivity)
        .Answer("pel_lang", "en-US")
        .Throws("pel_fail", "java.lang.Error", "boom");
    // The object is made first because the static field of the player class stores it as its
    // value.
    auto activity = runtime.MakeObject(kActivity);
    runtime.DefineClass(kPlayer).StaticField("currentActivity", activity);
    {
        JavaClass player(kPlayer);
        JavaObject current = player.GetStatic<JavaObject>("currentActivity");
        // Calls on an empty object would raise, so the test stops here if the field gave none.
        ASSERT_TRUE(current);
        EXPECT_EQ(current.Call<std::string>("pel_lang"), "en-US");
        EXPECT_THROW(current.Call("pel_fail"), JavaException);
        EXPECT_THROW(current.Call("lang"), JavaException) << "methods are looked up by exact name";
        // One handle for the class and one for the object; the two calls that threw above left
        // none behind.
        EXPECT_EQ(runtime.liveHandles(), 2);
    }
    EXPECT_EQ(runtime.liveHandles(), 0);
    const auto call = runtime.CallsTo("pel_lang").at(0);
    EXPECT_FALSE(call.isStatic);
    // The id ties the logged call to this very object, not just to its class.
    EXPECT_EQ(call.objectId, activity->id);
    EXPECT_EQ(call.className, kActivity);

    JavaObject none;
    // A default-made object refers to nothing, and calling on it is a NativeError although a
    // runtime is attached.
    EXPECT_THROW(none.Call("pel_lang"), NativeError);
}

TEST_F(AndroidEngineTest, AFallbackAnswersEveryUndefinedMethodKnowingTheResultAskedFor) {
    // A simulated object that takes any call answers each by the result its caller expects.
    java().DefineClass(kActivity).Answer("pel_lang", "de").Fallback([](JavaInvocation& in) {
        // The runtime writes down the requested C++ result as a word before it runs the fallback:
        // bool, int32_t and both text forms become "bool", "int" and "text", and a call without a
        // result is "void".
        const std::string& r = in.call.returns;
        if (r == "bool") return NativeValue(false);
        if (r == "int") return NativeValue(0);
        if (r == "text") return NativeValue(nullptr);
        // Reached for "void" calls such as pel_updateApp, which need no value.
        return NativeValue();
    });
    // Wraps an existing simulated object directly, so no Java constructor is looked up or logged.
    auto activity = JavaObject(java(), java().MakeObject(kActivity));
    // An answer defined by name wins over the fallback, which would have given a null text here.
    EXPECT_EQ(activity.Call<std::string>("pel_lang"), "de");
    EXPECT_FALSE(activity.Call<bool>("pel_debug"));
    EXPECT_EQ(activity.Call<int32_t>("pel_sdk_int"), 0);
    EXPECT_EQ(activity.Call<std::optional<std::string>>("pel_aid"), std::nullopt);
    activity.Call("pel_updateApp", "{}");
    const auto update = java().CallsTo("pel_updateApp").at(0);
    EXPECT_TRUE(update.reached);
    EXPECT_EQ(update.returns, "void");
    EXPECT_EQ(update.args, (std::vector<NativeValue>{"{}"}));
    EXPECT_EQ(java().CallsTo("pel_debug").at(0).returns, "bool");
    EXPECT_THROW(JavaClass(kActivity).CallStatic("pel_lang"), JavaException)
        << "an object fallback answers no static call";
}

TEST_F(AndroidEngineTest, HashMapTakesStringAndObjectEntriesThroughTheObjectPutSignature) {
    auto map = JavaObject::New("java.util.HashMap");
    // The key "b" comes twice: its second put replaces "1" with "3" but keeps its place, so the
    // map ends with two entries, b before a.
    for (auto [k, v] : {std::pair{"b", "1"}, std::pair{"a", "2"}, std::pair{"b", "3"}}) {
        auto key = JavaObject::New("java.lang.String", std::string(k));
        auto value = JavaObject::New("java.lang.Object", std::string(v));
        // The signature is passed explicitly because one derived from the arguments would name
        // String and Object, while put is declared with Object parameters.
        map.CallWithSignature<NativeValue>("put", kHashMapPutSignature, key, value);
    }
    EXPECT_EQ(map.Call<int32_t>("size"), 2);
    using Entries = std::vector<std::pair<std::string, std::optional<std::string>>>;
    EXPECT_EQ(map.data()->EntryTexts(), (Entries{{"b", "3"}, {"a", "2"}}));

    auto key = JavaObject::New("java.lang.String", "c");
    EXPECT_THROW(map.Call<NativeValue>("put", key, key), JavaException)
        << "put is only found with its signature";
    // The right name with another signature is not found either, so the signature has to match
    // exactly.
    EXPECT_THROW(map.CallWithSignature<NativeValue>("put", "(Ljava/lang/String;)V", key, key),
                 JavaException);
    EXPECT_THROW(JavaObject::New("java.lang.String"), JavaException);

    const auto puts = java().CallsTo("put");
    // Three puts from the loop and the two refused ones, since failed calls are logged too.
    ASSERT_EQ(puts.size(), 5u);
    EXPECT_EQ(puts[0].signature, kHashMapPutSignature);
    EXPECT_EQ(puts[0].objectId, map.data()->id);
    EXPECT_EQ(puts[0].args.at(0).AsObject()->className, "java.lang.String");
    EXPECT_EQ(puts[0].args.at(1).AsObject()->className, "java.lang.Object");
    // Nine constructor calls: the map, a key and a value in each of three rounds, the key "c", and
    // the String without arguments that failed.
    EXPECT_EQ(java().CallsTo("<init>").size(), 9u);
}

}  // namespace

namespace {

TEST_F(AndroidEngineTest, AHandleThatOutlivesItsRuntimeIsReleasedSafelyAndRefusesCalls) {
    java().DefineClass(kPlugin).StaticAnswer("ping", true);
    auto object = JavaObject::New("java.lang.Object");
    auto plugin = std::make_unique<JavaClass>(kPlugin);
    // An engine service made before the runtime keeps its handles past the runtime's end.
    engine_.reset();
    // The refusal is an exception and not an access to the runtime that is gone.
    EXPECT_THROW(object.Call<std::string>("toString"), NativeError);
    EXPECT_THROW(plugin->CallStatic<bool>("ping"), NativeError);
    // Releasing must work without the runtime by both ways out: an explicit Dispose here and the
    // destructor on the next line.
    object.Dispose();
    plugin.reset();
}

}  // namespace
