// The named typed loads ("LoadTexture", "SyncLoadFont", ...) of a loader class, written once.
// The class provides `LoadAs<T>(path, callback, isSync)` and `SyncLoadAs<T>(path)`; the synchronous
// scene-object load (`SyncInstantiate`) is each class's own.
#pragma once

#include "framework/res/load_callbacks.h"

// clang-format off
#define PELORIM_NAMED_LOADS                                                                        \
    void LoadObject(const std::string& p, LoadCallback cb, bool isSync) {                          \
        LoadAs<AssetType::Object>(p, std::move(cb), isSync); }                                     \
    void LoadTemplate(const std::string& p, SceneObjectLoadCallback cb, bool isSync) {             \
        LoadAs<AssetType::Template>(p, std::move(cb), isSync); }                                   \
    void LoadSceneObject(const std::string& p, SceneObjectLoadCallback cb, bool isSync) {          \
        LoadAs<AssetType::SceneObject>(p, std::move(cb), isSync); }                                \
    void LoadSprite(const std::string& p, SpriteLoadCallback cb, bool isSync) {                    \
        LoadAs<AssetType::Sprite>(p, std::move(cb), isSync); }                                     \
    void LoadTexture(const std::string& p, TextureLoadCallback cb, bool isSync) {                  \
        LoadAs<AssetType::Texture>(p, std::move(cb), isSync); }                                    \
    void LoadAudioClip(const std::string& p, AudioClipLoadCallback cb, bool isSync) {              \
        LoadAs<AssetType::AudioClip>(p, std::move(cb), isSync); }                                  \
    void LoadTextAsset(const std::string& p, TextAssetLoadCallback cb, bool isSync) {              \
        LoadAs<AssetType::TextAsset>(p, std::move(cb), isSync); }                                  \
    void LoadMaterial(const std::string& p, MaterialLoadCallback cb, bool isSync) {                \
        LoadAs<AssetType::Material>(p, std::move(cb), isSync); }                                   \
    void LoadShader(const std::string& p, ShaderLoadCallback cb, bool isSync) {                    \
        LoadAs<AssetType::Shader>(p, std::move(cb), isSync); }                                     \
    void LoadFont(const std::string& p, FontLoadCallback cb, bool isSync) {                        \
        LoadAs<AssetType::Font>(p, std::move(cb), isSync); }                                       \
    void LoadVideoClip(const std::string& p, VideoClipLoadCallback cb, bool isSync) {              \
        LoadAs<AssetType::VideoClip>(p, std::move(cb), isSync); }                                  \
    void LoadAnimatorController(const std::string& p, AnimatorControllerLoadCallback cb,           \
                                bool isSync) {                                                     \
        LoadAs<AssetType::AnimatorController>(p, std::move(cb), isSync); }                         \
    void LoadDataAsset(const std::string& p, DataAssetLoadCallback cb, bool isSync) {              \
        LoadAs<AssetType::DataAsset>(p, std::move(cb), isSync); }                                  \
    engine::Asset SyncLoadObject(const std::string& p) {                                           \
        return SyncLoadAs<AssetType::Object>(p); }                                                 \
    engine::GameObject* SyncLoadTemplate(const std::string& p) {                                   \
        return SyncLoadAs<AssetType::Template>(p); }                                               \
    std::shared_ptr<engine::Sprite> SyncLoadSprite(const std::string& p) {                         \
        return SyncLoadAs<AssetType::Sprite>(p); }                                                 \
    std::shared_ptr<engine::Texture2D> SyncLoadTexture(const std::string& p) {                     \
        return SyncLoadAs<AssetType::Texture>(p); }                                                \
    std::shared_ptr<engine::AudioClip> SyncLoadAudioClip(const std::string& p) {                   \
        return SyncLoadAs<AssetType::AudioClip>(p); }                                              \
    std::shared_ptr<engine::TextAsset> SyncLoadTextAsset(const std::string& p) {                   \
        return SyncLoadAs<AssetType::TextAsset>(p); }                                              \
    std::shared_ptr<engine::Material> SyncLoadMaterial(const std::string& p) {                     \
        return SyncLoadAs<AssetType::Material>(p); }                                               \
    std::shared_ptr<engine::Shader> SyncLoadShader(const std::string& p) {                         \
        return SyncLoadAs<AssetType::Shader>(p); }                                                 \
    std::shared_ptr<engine::Font> SyncLoadFont(const std::string& p) {                             \
        return SyncLoadAs<AssetType::Font>(p); }                                                   \
    std::shared_ptr<engine::VideoClip> SyncLoadVideoClip(const std::string& p) {                   \
        return SyncLoadAs<AssetType::VideoClip>(p); }                                              \
    std::shared_ptr<engine::AnimatorController> SyncLoadAnimatorController(const std::string& p) { \
        return SyncLoadAs<AssetType::AnimatorController>(p); }                                     \
    std::shared_ptr<engine::DataAsset> SyncLoadDataAsset(const std::string& p) {                   \
        return SyncLoadAs<AssetType::DataAsset>(p); }
// clang-format on
