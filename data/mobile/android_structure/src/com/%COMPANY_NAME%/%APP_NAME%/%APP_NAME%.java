package com.%COMPANY_NAME%.%APP_NAME%;

import android.app.Activity;
import android.os.Bundle;
import android.webkit.WebView;

// Shows the exported pages: the start page of the web folder in a web view
// that fills the screen.
public class %APP_NAME% extends Activity
{
    @Override
    public void onCreate(Bundle savedInstanceState)
    {
        super.onCreate(savedInstanceState);
        WebView view = new WebView(this);
        view.getSettings().setJavaScriptEnabled(true);
        setContentView(view);
        view.loadUrl("file:///android_asset/www/index.html");
    }
}
