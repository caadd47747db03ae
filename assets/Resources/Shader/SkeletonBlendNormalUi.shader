{"name": "SkeletonBlendNormalUi"}
