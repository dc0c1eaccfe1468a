// %APP_NAME%: shows the start page of the web folder in a web view that
// fills the window.
#import "AppDelegate.h"

@implementation AppDelegate
- (BOOL)application:(UIApplication *)application didFinishLaunchingWithOptions:(NSDictionary *)options
{
    self.window = [[UIWindow alloc] initWithFrame:[[UIScreen mainScreen] bounds]];
    UIWebView *view = [[UIWebView alloc] initWithFrame:self.window.bounds];
    NSString *page = [[NSBundle mainBundle] pathForResource:@"index" ofType:@"html" inDirectory:@"www"];
    [view loadRequest:[NSURLRequest requestWithURL:[NSURL fileURLWithPath:page]]];
    UIViewController *controller = [[UIViewController alloc] init];
    controller.view = view;
    self.window.rootViewController = controller;
    [self.window makeKeyAndVisible];
    return YES;
}
@end
